// A filter's criteria in words, for the command line: "user JD; changed 10 to 30 days ago;
// ...", or "no criteria"; in French ('F') "utilisateur JD; modifié il y a 10 à 30 jours; ...".
// Windows-1252.
#pragma once

#include <string>

#include "clist/filters/filter_rec.h"

namespace kx {
class CKwList;
}

namespace kx::host {

std::string FilterCriteriaInWords(const clist::FilterRec_t& rec, int plan, char lang,
                                  const CKwList& keywords);

}  // namespace kx::host
