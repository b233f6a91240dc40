// What the page's script (web_page.js) does for the host: the canvas, the sound output, the
// page's clocks and the ways of handing the processor to the browser.
#pragma once

#include <cstdint>

extern "C" {

// Draws 640 x 480 RGBA pixels onto the game's canvas.
void vx_page_present(const std::uint32_t* rgba);
// Opens the sound output, which pulls its samples from vx_web_render_audio(audio, frames).
// Returns the output's sample rate, or 0 when the browser gives no sound.
int vx_page_start_audio(void* audio);
void vx_page_stop_audio();
void vx_page_toggle_fullscreen();
// Tells the page that the game is over (it keeps the last picture).
void vx_page_game_over();
// Local time of day in seconds since midnight, with its fraction.
double vx_page_time_of_day();
// Lets the browser run its waiting tasks (input, painting, sound) and comes back at once: a
// message to ourselves, which, unlike a timer, the browser does not hold back by 4 ms.
void vx_page_yield();
}
