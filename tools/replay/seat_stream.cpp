/*
 * Writes a game's answers as lines tagged with the seat that gave them. Key and time reads gather
 * in answers_ under seat_, and go out when the seat changes, a turn starts or the writer is
 * destroyed. Digest lines need watch to have been called, since it registers the writer as the
 * game's phase observer.
 */
#include "seat_stream.h"

#include "core/digest.h"
#include "script/key_script.h"

namespace vx {

SeatStreamWriter::SeatStreamWriter(std::ostream& out, double start_of_day, KeyObserver* next)
    : out_(out), next_(next) {
  out_ << "tok left start:" << time_of_day_text(start_of_day) << "\n";
}

SeatStreamWriter::~SeatStreamWriter() {
  flush();
  out_.flush();
}

void SeatStreamWriter::watch(Game& g) {
  game_ = &g;
  g.phase_observer = this;
}

NetSeat SeatStreamWriter::reading_seat() const {
  if (game_ == nullptr) return NetSeat::left;
  return owner(game_->waiting_in, game_->s) == Seat::right ? NetSeat::right : NetSeat::left;
}

void SeatStreamWriter::answered_by(NetSeat seat) {
  // flush tags its lines with seat_, so the old seat's answers must go out before it changes.
  if (seat != seat_) flush();
  seat_ = seat;
}

void SeatStreamWriter::flush() {
  for (const std::string& token : answers_.take())
    out_ << "tok " << seat_word(seat_) << " " << token << "\n";
}

void SeatStreamWriter::key_read(const Key& key) {
  answered_by(reading_seat());
  answers_.key(key);
  if (next_ != nullptr) next_->key_read(key);
}

double SeatStreamWriter::time_read(double seconds) {
  answered_by(reading_seat());
  return answers_.time(seconds);
}

void SeatStreamWriter::entering(Game& g, Phase phase) {
  if (phase != Phase::turn_start) return;
  // Answers read before this turn start must precede its digest line.
  flush();
  out_ << "digest " << ++turn_starts_ << " " << digest_hex(game_digest(g)) << "\n";
}

double SeatStreamClock::time_of_day() {
  const double t = ForwardingHost::time_of_day();
  return writer_ != nullptr ? writer_->time_read(t) : t;
}

}  // namespace vx
