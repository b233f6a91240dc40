// The game's canvas on a page, read as the game's colour numbers (-1 for a colour outside the
// palette), to compare with velixor-replay's indexed pictures.
export const W = 640;
export const H = 480;
export const PALETTE = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
const colourOf = new Map(PALETTE.map((rgb, i) => [rgb, i]));

export async function canvasColours(page) {
  const rgb = await page.evaluate(() => {
    const bytes = document.getElementById('screen').getContext('2d')
      .getImageData(0, 0, 640, 480).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 4) {
      text += String.fromCharCode(bytes[i], bytes[i + 1], bytes[i + 2]);
    }
    return text;
  });
  const out = new Int8Array(W * H);
  for (let i = 0; i < W * H; ++i) {
    const c = (rgb.charCodeAt(3 * i) << 16) | (rgb.charCodeAt(3 * i + 1) << 8) |
              rgb.charCodeAt(3 * i + 2);
    out[i] = colourOf.has(c) ? colourOf.get(c) : -1;
  }
  return out;
}
