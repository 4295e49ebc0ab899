/*
 * Reads the window's screens and view trees for the driver, to find the view a script names and to
 * describe what is shown. Both jobs go through the same tree walk and share the same rules for a
 * screen's outermost view, a view's text and its visibility, so what the dump reports as text can
 * be used as a target. The chain of screens runs from the root to the uppermost; searches go
 * through it from the top down, while the dump lists it from the bottom up. Nothing is kept
 * between calls.
 */
#include "DriverInspect.h"
// Sections, in order:
//   the screens: the chain in the window, the screen a person sees, whether a view shows
//   helpers: the view tree walked, a screen's outermost view, names with an index, colours
//   targets: the view a script names (a row or item, a tag, an outlet, a text)
//   the dump: screens, the top screen, an alert, the bars, the views, the mail composer
//   records: the mail sent, the review prompts shown, the device names

#include <functional>

#include "DriverLists.h"
#include "backend/DeviceProfile.h"
#include "messageui/MFMailComposeViewController.h"
#include "storekit/SKStoreReviewController.h"
#include "uikit/AnimationView.h"
#include "uikit/ModalPresenter.h"
#include "uikit/OutletName.h"
#include "uikit/UIActivityIndicatorView.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIControl.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINavigationBar.h"
#include "uikit/UINavigationController.h"
#include "uikit/UINavigationItem.h"
#include "uikit/UISwitch.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

namespace DriverInspect {

// ---- the screens --------------------------------------------------------------------------------

std::vector<std::shared_ptr<UIViewController>> screens(UIWindow& window) {
    return ModalPresenter::of(window).screens();
}

// A navigation controller with an empty stack stands for itself, so the result is null only if the
// argument was.
std::shared_ptr<UIViewController> visibleScreen(const std::shared_ptr<UIViewController>& screen) {
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(screen)) {
        if (auto top = nav->topViewController()) return top;
    }
    return screen;
}

// Climbs to the outermost ancestor: one hidden or fully transparent view on the way is enough to
// fail, and so is a tree that does not end in this window. Covering is not considered, so a view
// behind another one still counts as visible.
bool isVisible(const UIView& view, const UIWindow& window) {
    const UIView* top = &view;
    for (const UIView* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() <= 0) return false;
        top = v;
    }
    if (top != static_cast<const UIView*>(&window)) return false;
    auto frame = view.convert(view.bounds(), &window);
    // A view without area has nothing to overlap with, so it passes if its origin lies within the
    // window. A view that is partly off the edge counts as visible.
    return frame.intersects(window.bounds()) ||
           (frame.isEmpty() && window.bounds().contains(frame.origin));
}

// Empty strings give no value, so a view without text cannot match a target. A label prefers its
// attributed text and falls back to the plain one; a button tries its plain title first. Other
// kinds are left to DriverLists.
std::optional<std::string> visibleText(const UIView& view) {
    if (auto label = dynamic_cast<const UILabel*>(&view)) {
        if (auto attributed = label->attributedText();
            attributed && !attributed->string().empty()) {
            return attributed->string();
        }
        if (!label->text().empty()) return label->text();
        return std::nullopt;
    }
    if (auto button = dynamic_cast<const UIButton*>(&view)) {
        if (auto t = button->currentTitle(); t && !t->empty()) return t;
        if (auto a = button->attributedTitle(button->state()); a && !a->string().empty())
            return a->string();
        return std::nullopt;
    }
    return DriverLists::textOf(view);
}

// ---- helpers ------------------------------------------------------------------------------------

namespace {

// Views in tree order, with their screen.
void walk(const std::shared_ptr<UIView>& view,
          const std::function<void(const std::shared_ptr<UIView>&)>& visit) {
    // Parents come before their children, and the order of this walk decides which of several
    // matching views is taken.
    visit(view);
    // Goes over a copy of the list, so the loop stays valid if a visit changes the subviews.
    for (const auto& s : std::vector(view->subviews())) walk(s, visit);
}

// The container made for a presentation is preferred where there is one. Otherwise the view is
// used only if already loaded, because asking a controller for its view would load it, and looking
// must not change the application.
std::shared_ptr<UIView> viewOfScreen(const std::shared_ptr<UIViewController>& screen) {
    if (auto c = ModalPresenter::containerView(*screen)) return c;
    return screen->isViewLoaded() ? screen->view() : nullptr;
}

// Gives 3 for "row:3" with the prefix "row:". "row:", "row:-1" and "row:2a" give no value, so the
// caller goes on to treat them as ordinary names.
std::optional<size_t> indexAfter(const std::string& target, const char* prefix) {
    std::string p = prefix;
    if (target.rfind(p, 0) != 0) return std::nullopt;
    std::string digits = target.substr(p.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoul(digits);
}

std::string colourText(const std::shared_ptr<UIColor>& c) {
    if (!c) return "";
    return c->hexDescription();
}

}  // namespace

// ---- targets ------------------------------------------------------------------------------------

std::shared_ptr<UIView> findTarget(UIWindow& window,
                                   const std::vector<std::shared_ptr<UIViewController>>& all,
                                   const std::string& target, bool quoted) {
    if (all.empty()) return nullptr;
    if (!quoted) {
        if (auto row = indexAfter(target, "row:")) {
            // Rows and items are looked for in the uppermost screen alone. If it has none, the
            // search ends here and does not go on to the screens below.
            return DriverLists::rowView(viewOfScreen(all.back()), *row, true);
        }
        if (auto item = indexAfter(target, "item:")) {
            return DriverLists::rowView(viewOfScreen(all.back()), *item, false);
        }
    }
    // A quoted target is plain text, so "tag:5" in quotes looks for those very words.
    std::optional<size_t> tag = quoted ? std::nullopt : indexAfter(target, "tag:");
    // From the uppermost screen down, so an alert's button wins over one with the same title
    // beneath it.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto root = viewOfScreen(*it);
        if (!root) continue;
        std::shared_ptr<UIView> found;
        // The walk cannot be stopped early. Once something is found, the test at the top skips the
        // remaining views, which makes the first match in tree order the one that counts.
        walk(root, [&](const std::shared_ptr<UIView>& v) {
            if (found || !isVisible(*v, window)) return;
            if (tag) {
                // Tags are matched on controls only; a label or plain view with the same tag is
                // passed over.
                if (std::dynamic_pointer_cast<UIControl>(v) && v->tag() == static_cast<int>(*tag))
                    found = v;
                // Leaves here whether or not the tag matched, so a tag target is never compared
                // with names or texts.
                return;
            }
            if (!quoted) {
                // The name goes before the text within one view only. A view earlier in the tree
                // whose text matches still wins over a later one whose name does.
                if (auto name = outletName(*v); name && *name == target) found = v;
            }
            if (!found) {
                if (auto text = visibleText(*v); text && *text == target) {
                    // A label inside a button stands for the button.
                    auto button = std::dynamic_pointer_cast<UIButton>(v->superview());
                    // Only the direct parent is looked at, so a label nested deeper inside a
                    // button is returned itself. The cast gives both branches one type.
                    found = button ? std::static_pointer_cast<UIView>(button) : v;
                }
            }
        });
        if (found) return found;
    }
    return nullptr;
}

// ---- the dump -----------------------------------------------------------------------------------

void dumpScreens(UIWindow& window, const std::vector<std::shared_ptr<UIViewController>>& all,
                 AnyMap& out) {
    AnyList list;
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& s = all[i];
        AnyMap m;
        m["class"] = Any(s->className());
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(s)) {
            AnyList stack;
            for (const auto& vc : nav->viewControllers()) stack.push_back(Any(vc->className()));
            m["stack"] = Any(stack);
        }
        // The place in this list of the screen presented on top of this one: three screens give 1,
        // 2 and null.
        m["presented"] = i + 1 < all.size() ? Any(static_cast<long long>(i + 1)) : Any();
        // The first screen is the window's root and was not presented, so it gets no style. Styles
        // without a case below are written as "default".
        if (i > 0) {
            const char* style = "default";
            switch (s->modalPresentationStyle) {
                case UIModalPresentationStyle::fullScreen:
                    style = "fullScreen";
                    break;
                case UIModalPresentationStyle::pageSheet:
                    style = "pageSheet";
                    break;
                case UIModalPresentationStyle::formSheet:
                    style = "formSheet";
                    break;
                case UIModalPresentationStyle::overFullScreen:
                    style = "overFullScreen";
                    break;
                case UIModalPresentationStyle::overCurrentContext:
                    style = "overCurrentContext";
                    break;
                case UIModalPresentationStyle::currentContext:
                    style = "currentContext";
                    break;
                default:
                    break;
            }
            m["presentationStyle"] = Any(std::string(style));
        }
        list.push_back(Any(m));
    }
    out["screens"] = Any(list);

    // Alerts are skipped, so "top" names the screen an alert stands on and the alert gets an entry
    // of its own. With nothing but alerts it stays empty and "top" is null.
    std::shared_ptr<UIViewController> topContainer;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!std::dynamic_pointer_cast<UIAlertController>(*it)) {
            topContainer = *it;
            break;
        }
    }
    out["top"] = topContainer ? Any(visibleScreen(topContainer)->className()) : Any();

    // Written as null first, so the key is there whether or not an alert is shown. With several
    // alerts the uppermost is described.
    out["alert"] = Any();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (auto alert = std::dynamic_pointer_cast<UIAlertController>(*it)) {
            AnyList buttons;
            for (const auto& t : alert->buttonTitles()) buttons.push_back(Any(t));
            out["alert"] =
                Any(AnyMap{{"title", Any(alert->title())},
                           {"message", alert->message() ? Any(*alert->message()) : Any()},
                           {"buttons", Any(buttons)}});
            break;
        }
    }

    out["navigationBar"] = Any();
    // Uses the container and not the screen inside it, because the bar belongs to the navigation
    // controller. The cast of an empty pointer is empty too, which leaves the entry null.
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(topContainer)) {
        auto bar = nav->navigationBar();
        AnyList left, right;
        for (const auto& t : bar->leftTitles()) left.push_back(Any(t));
        for (const auto& t : bar->rightTitles()) right.push_back(Any(t));
        out["navigationBar"] = Any(AnyMap{{"title", Any(bar->shownTitle())},
                                          {"left", Any(left)},
                                          {"right", Any(right)},
                                          {"hidden", Any(nav->isNavigationBarHidden())}});
    }

    AnyList views;
    for (const auto& s : all) {
        auto root = viewOfScreen(s);
        if (!root) continue;
        // All views under a navigation controller, its bar included, are put down to the
        // controller on top of its stack.
        std::string owner = visibleScreen(s)->className();
        walk(root, [&](const std::shared_ptr<UIView>& v) {
            auto name = outletName(*v);
            auto text = visibleText(*v);
            // Views with neither a name nor a text are left out to keep the list readable, but the
            // walk still goes on to their children.
            if (!name && !text) return;
            auto f = v->convert(v->bounds(), &window);
            // Gathers the hidden flags of the view and its ancestors for "visible". The "hidden"
            // entry gives the view's own flag, so a view in a hidden parent has both as false.
            bool hidden = false;
            for (const UIView* p = v.get(); p; p = p->superview().get())
                hidden = hidden || p->isHidden();
            AnyMap m{{"owner", Any(owner)},
                     {"outlet", name ? Any(*name) : Any()},
                     {"class", Any(v->className())},
                     {"frame", Any(AnyList{Any(f.origin.x), Any(f.origin.y), Any(f.width()),
                                           Any(f.height())})},
                     {"text", text ? Any(*text) : Any()},
                     {"hidden", Any(v->isHidden())},
                     {"visible", Any(!hidden && isVisible(*v, window))},
                     {"background",
                      v->backgroundColor() ? Any(colourText(v->backgroundColor())) : Any()}};
            if (auto label = std::dynamic_pointer_cast<UILabel>(v)) {
                m["textColor"] = label->textColor() ? Any(colourText(label->textColor())) : Any();
            }
            // Zero is the value of a tag nobody has set, so it is not written.
            if (v->tag() != 0) m["tag"] = Any(static_cast<long long>(v->tag()));
            if (auto toggle = std::dynamic_pointer_cast<UISwitch>(v))
                m["isOn"] = Any(toggle->isOn());
            // A picture by the name it was asked for; true for one made otherwise.
            if (auto imageView = std::dynamic_pointer_cast<UIImageView>(v)) {
                auto image = imageView->image();
                m["image"] = !image                  ? Any()
                             : image->name().empty() ? Any(true)
                                                     : Any(image->name());
            }
            // Animations and spinners share the key "animating"; other views do not have it.
            if (auto animation = std::dynamic_pointer_cast<AnimationView>(v)) {
                m["animating"] = Any(animation->isPlaying());
            }
            if (auto spinner = std::dynamic_pointer_cast<UIActivityIndicatorView>(v)) {
                m["animating"] = Any(spinner->isAnimating());
            }
            views.push_back(Any(m));
        });
    }
    out["views"] = Any(views);

    // Unlike "alert", this key is missing when no composer is in the chain.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (auto composer = std::dynamic_pointer_cast<MFMailComposeViewController>(*it)) {
            out["mailComposer"] = DriverLists::composerState(*composer);
            break;
        }
    }
}

// ---- records ------------------------------------------------------------------------------------

AnyList mails() {
    return DriverLists::sentMails();
}

AnyList reviewPrompts() {
    // The list is built anew from the recorded times, each becoming an Any, so the caller may
    // change it without touching the record.
    const auto& times = SKStoreReviewController::promptTimes();
    return AnyList(times.begin(), times.end());
}

// The profile is looked up and dropped again. It lets the command line refuse an unknown name
// before anything is started.
bool isDeviceName(const std::string& name) {
    return DeviceProfile::named(name).has_value();
}

}  // namespace DriverInspect
