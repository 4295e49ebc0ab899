#pragma once
// The driver's reading of lists and text inputs: row:N and item:N targets, and input texts.

#include <memory>
#include <optional>
#include <string>

#include "foundation/Any.h"

class MFMailComposeViewController;
class UIView;

namespace DriverLists {
// The cell of row (table) or item (collection) N of the first list in the tree, scrolled into
// view first; null when there is no such list or row.
std::shared_ptr<UIView> rowView(const std::shared_ptr<UIView>& root, size_t index, bool table);
// The text of a text field or text view, if any.
std::optional<std::string> textOf(const UIView& view);
// The mails handed to the desktop's mail program so far.
AnyList sentMails();
// What a mail composer on screen holds: its recipients, subject and body.
Any composerState(const MFMailComposeViewController& composer);
}  // namespace DriverLists
