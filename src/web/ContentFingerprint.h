#pragma once

// A fingerprint of what a page says, blind to what changes on every visit around it.

#include <cstdint>
#include <string_view>

namespace quillon {

// A stable 64-bit hash of the words of `html`'s text, scripts, styles, comments, <nav>, <header>,
// <footer> and <aside> left out and every run of white space counting as one break: a visit counter in
// a footer or reflowed markup leave it as it was, a changed word moves it. The same on every machine
// and every run.
std::uint64_t contentFingerprint(std::string_view html);

} // namespace quillon
