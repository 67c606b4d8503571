/*
 * Keeps one process-wide set of presenters, built on first use and replaced whole.
 */
#include "clist/transfer/transfer_ui.h"

namespace kx::clist {

namespace {
TransferUi& Ui() {
  static TransferUi ui;
  return ui;
}
}  // namespace

void SetTransferUi(TransferUi ui) { Ui() = std::move(ui); }
TransferUi& GetTransferUi() { return Ui(); }

}  // namespace kx::clist
