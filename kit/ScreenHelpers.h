#pragma once
// Small operations the screens reach for: a screen built from the interface file named after
// its class, a list cell's interface file registered and its cells reused, a one-button and a
// two-button alert, the system rating prompt in the current window scene, the screen at the
// top of what is on display, and a link opened outside the app. None of them keeps state.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "uikit/UINib.h"
#include "uikit/UIViewController.h"

class UIAlertAction;

// A new screen of type T that reads the interface file named after its registered class name
// (so HomeVC reads "HomeVC") when its view is first needed. Whether that file exists is left
// to the view loader.
template <class T>
std::shared_ptr<T> loadFromNib() {
    auto screen = std::make_shared<T>();
    screen->initWithNibName(screen->className());
    return screen;
}

// The same for a screen class known by its registered name (a screen from elsewhere in the
// app that this code does not include); none when no screen class has that name.
std::shared_ptr<UIViewController> loadFromNib(const std::string& className);

// Registers the cell's interface file, named after its reuse identifier, under that identifier
// with a table or collection view.
template <class Cell, class List>
void registerCellNib(List& list) {
    list.registerNib(UINib::nibWithName(Cell::reuseIdentifier), Cell::reuseIdentifier);
}
// The next reusable cell of a table view under the cell's reuse identifier; none when the table
// gives a cell of another class.
template <class Cell, class Table>
std::shared_ptr<Cell> dequeueCell(Table& table) {
    return std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell::reuseIdentifier));
}

using AlertActionHandler = std::function<void(const std::shared_ptr<UIAlertAction>&)>;

// An alert with one default-style button, presented from `on`, animated. A missing title or
// message shows as empty text. Without a handler the button only closes the alert.
void showAlert(UIViewController& on, const std::optional<std::string>& title,
               const std::optional<std::string>& message, const std::string& actionTitle,
               AlertActionHandler handler = nullptr);

// The same with two default-style buttons, first then second.
void showTwoActionAlert(UIViewController& on, const std::optional<std::string>& title,
                        const std::optional<std::string>& message, const std::string& firstTitle,
                        AlertActionHandler firstHandler, const std::string& secondTitle,
                        AlertActionHandler secondHandler);

// Asks for the system rating prompt in the first foreground-active scene, on a later turn of
// the main queue. Nothing happens when no scene is foreground-active, or when the first one is
// not a window scene.
void requestReviewInCurrentScene();

// The screen on top of what `controller` shows: through a navigation controller's visible
// screen, a tab bar controller's selected one and any presented screen. None for none, and for
// a navigation controller that shows nothing.
std::shared_ptr<UIViewController> topMostViewController(
    const std::shared_ptr<UIViewController>& controller);

// The same for what the key window of the shared application shows: none without an
// application, a key window or a root screen.
std::shared_ptr<UIViewController> topMostViewControllerOfKeyWindow();

// Opens the link outside the app, with empty options and no completion. When the text does not
// form a URL nothing is opened and the answer is false; otherwise it is true, even when there
// is no application to open it.
bool openOutside(const std::string& link);
// The same, only when the system says it can open the link (canOpenURL); true when it opened.
bool openOutsideWhenAble(const std::string& link);
