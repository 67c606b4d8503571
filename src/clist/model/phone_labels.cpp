#include "phone_labels.h"

namespace kx::clist {

std::string PhoneField(int which, int plan, bool frenchInterface, std::string_view number) {
  bool t1 = plan == 1;
  std::string label;
  switch (which) {
    case 1:  // home (T1) or main number: French "M "/"N ", English "H"/"N"
      label = frenchInterface ? (t1 ? "M " : "N ") : (t1 ? "H" : "N");
      break;
    case 2:  // work
      label = frenchInterface ? "T" : "W";
      break;
    default:  // cell (T1) or fax
      label = t1 ? "C" : "F";
      break;
  }
  std::string text = label + ": ";
  text.append(number);
  if (number.size() < 15) text.append(15 - number.size(), ' ');
  return text;
}

}  // namespace kx::clist
