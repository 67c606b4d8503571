// The window messages the list sends or posts to the host's main window, and the tags that
// say which operation asked the host to change the current client.
#pragma once

namespace kx::clist {

enum HostMessage : unsigned {
  kMsgChangeClient = 32778,   // sent: lParam = address of the ClientTransfer_t
  kMsgClientChanged = 32790,  // wParam 2, lParam = client
  kMsgDeleteClient = 32791,   // sent: lParam = client; reply 1 = deleted
  kMsgOpenClient = 32907,     // posted, after a change to the client
  kMsgNewClient = 32910,      // sent
  kMsgClientActivated = 32917,  // sent: lParam = client activated, inactivated or merged
};

// Caller tags of CClDoc::RequestChangeClient, shown in its diagnostic box.
enum ChangeClientTag : int {
  kTagNone = 0,
  kTagCreate = 279,
  kTagChangeFilter = 341,
  kTagChangeListType = 406,
  kTagJumpTo = 506,
  kTagViewRefresh = 599,
  kTagFileOpen = 713,
  kTagActiveRow = 770,
};

}  // namespace kx::clist
