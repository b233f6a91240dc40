// The page's time of day held at noon, the replay's start, for a page's init script: the game
// draws the same battle at every run. The clock of the sound (performance.now) stays real.
export function holdNoon() {
  const noon = new Date();
  noon.setHours(12, 0, 0, 0);
  const at = noon.getTime();
  const RealDate = Date;
  window.Date = class extends RealDate {
    constructor(...args) {
      if (args.length === 0) super(at);
      else super(...args);
    }
    static now() {
      return at;
    }
  };
}
