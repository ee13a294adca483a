#pragma once

// Text-only URL helpers: no parsing of scheme, host or query; a "/" or "." counts wherever it stands.

#include <string>
#include <string_view>

namespace quillon {

// `s` cut at its last "/", or `s` when it has none.
std::string repertoiresanspagearriere(std::string_view s);
// The directory part of `s`; an "http://" address (any letter case) keeps its host.
std::string repertoirecourantdelapage(std::string_view s);
// `s` less one trailing "/".
std::string vireslashterminal(std::string_view s);
// The link `link` joined to the directory of the page `page`, each leading "../" climbing once.
std::string transformeavecracinesite(std::string_view link, std::string_view page);
// The file extension of `s`, letter case and query kept; possibly empty.
std::string extensionfichier(std::string_view s);

} // namespace quillon
