/*
 * Builds the warning about listed addresses that failed or redirected, in French or English after
 * the set loaded last, quoting that set's caption for the indexable-pages option.
 */
#include "texts/TrustTexts.h"

#include "texts/Textes.h"

namespace quillon {

std::string messageNonIndexables(long long count)
{
    const bool french = textesFrancais();
    const std::string n = std::to_string(count);
    return french
        ? "Adresses listées qui échouent ou redirigent : " + n
            + ". Les moteurs de recherche ne les indexent pas ; l'option « " + txtpagesindexables
            + " » (--indexable) les écarte."
        : "Listed addresses that failed or redirected: " + n + ". Search engines do not index them; the option \""
            + txtpagesindexables + "\" (--indexable) leaves them out.";
}

} // namespace quillon
