// What the page's script (web_page.js) does for the host: the canvas, the sound output, the
// page's clocks and the ways of handing the processor to the browser.
#pragma once

#include <cstdint>

extern "C" {

// Draws `count` rectangles (x, y, width and height, four numbers each in `rects`) of 640 x 480
// RGBA pixels onto the game's canvas; the rest of the canvas keeps what it shows.
void vx_page_present(const std::uint32_t* rgba, const int* rects, int count);
// How the page sounds the game's schedule.
enum VxPageSound : int {
  kVxPageSilent = 0,   // the browser gives no sound
  kVxPageWorklet = 1,  // the page's audio worklet renders what vx_page_post_sound sends it
  kVxPageScript = 2,   // a script node pulls samples from vx_web_render_audio(audio, frames)
};
// Opens the sound output; called on a key or a tap, since browsers sound only after a gesture.
int vx_page_start_audio(void* audio);
// The script node's sample rate.
int vx_page_audio_sample_rate();
// One entry of the schedule for the worklet, on the host's clock, sent at host time `sent`.
void vx_page_post_sound(double start, double end, int hz, double sent);
// Silences the worklet at once and forgets what it was sent.
void vx_page_cut_sound();
void vx_page_stop_audio();
void vx_page_toggle_fullscreen();
// The browser's gamepads, a slot each of at most `slots`, four numbers a slot in `out`: 1 where
// a pad is there (else 0), the bits of its pressed buttons by their index in the standard layout,
// and its left stick's x and y in thousandths of their travel. Returns the slots written.
int vx_page_read_pads(int* out, int slots);
// Tells the page that the game is over (it keeps the last picture).
void vx_page_game_over();
// Returns when the player asks for a new game ("Jogar de novo": Enter or a tap).
void vx_page_wait_again();
// What the game is reading, as far as the page cares.
enum VxPageReading : int {
  kVxPageOtherKeys = 0,
  kVxPageSpaceBar = 1,  // a wait for the space bar: a tap on the picture is one
  kVxPageName = 2,      // a name of the registration: the page opens its text entry
  kVxPageTitle = 3,     // the title: a tap is the space bar, and a name may be typed next
};
// What the game is reading (a VxPageReading) and, where the screen shows the panel, whose turn
// it is (1 the left ship, 2 the right; 0 where there is no panel): a narrow page shows that
// half of the panel enlarged.
void vx_page_show_reading(int reading, int turn);
// The taps on the picture since the last call.
int vx_page_take_taps();
// Local time of day in seconds since midnight, with its fraction.
double vx_page_time_of_day();
// Lets the browser run its waiting tasks (input, painting, sound) and comes back at once: a
// message to ourselves, which, unlike a timer, the browser does not hold back by 4 ms.
void vx_page_yield();
// Gives the processor to the browser for `ms` milliseconds (in whole ones, a few tenths late),
// or until vx_page_end_rest.
void vx_page_rest(double ms);
// Comes back in the page's next animation frame, just before the browser paints it (or after a
// while where the page is hidden and has no frames).
void vx_page_next_frame();
// Ends a rest early (a key has come); outside a rest it does nothing.
void vx_page_end_rest();
}
