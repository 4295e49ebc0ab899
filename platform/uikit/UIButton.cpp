/*
 * Keeps a button's titles, colours and images in maps keyed by control state and turns them into
 * what is on screen. The setters and state changes end in refresh(), which resolves the values for
 * the current state, writes them into the title label and image view and picks the held look. It
 * then asks for layout, and layoutSubviews() places both views from their intrinsic sizes. The two
 * views are made on demand, and making one runs refresh() again from inside.
 */
#include "uikit/UIButton.h"

#include <cairo.h>

#include <algorithm>

#include "coregraphics/CGContext.h"
#include "coregraphics/CGImage.h"
#include "uikit/HighlightOverlay.h"
#include "uikit/NSAttributedString.h"
#include "uikit/PropertyValues.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

namespace {
// A setter of one control state's title, picture or colour.
template <class V>
auto forState(void (UIButton::*setter)(const V&, unsigned), unsigned state) {
    return [setter, state](UIButton& b, const V& value) { (b.*setter)(value, state); };
}
}  // namespace

VM_REGISTER_CLASS(UIButton, UIControl) {
    c.property("title", forState(&UIButton::setTitle, UIControlStateNormal), ValueKind::textOrNone);
    c.property("selectedTitle", forState(&UIButton::setTitle, UIControlStateSelected),
               ValueKind::textOrNone);
    c.property("image", forState(&UIButton::setImage, UIControlStateNormal),
               ValueKind::imageOrNone);
    c.property("selectedImage", forState(&UIButton::setImage, UIControlStateSelected),
               ValueKind::imageOrNone);
    c.property("highlightedImage", forState(&UIButton::setImage, UIControlStateHighlighted),
               ValueKind::imageOrNone);
    c.property("titleColor", forState(&UIButton::setTitleColor, UIControlStateNormal),
               ValueKind::colorOrNone);
    // Reaching for the label creates it, so a font can be set before any title; until a title
    // arrives refresh() keeps that label hidden.
    c.property(
        "font", [](UIButton& b, const auto& f) { b.titleLabel()->setFont(f); }, ValueKind::font);
    c.property(
        "buttonType",
        [](UIButton& b, const std::string& type) {
            // An unknown name is turned down before the button is touched.
            if (type != "system" && type != "custom") return false;
            b.setButtonType(type == "system" ? UIButtonType::system : UIButtonType::custom);
            return true;
        },
        ValueKind::text);
}

void UIButton::setButtonType(UIButtonType type) {
    type_ = type;
    // The default title colour, the fade and the veil all depend on the type.
    refresh();
}

// Tries the exact state first, then its single bits in a fixed order, then normal, and ends with
// an empty T. With values for normal and selected, the state selected + highlighted has no exact
// match and none for highlighted, so it gets the selected value.
template <class T>
T UIButton::lookup(const std::map<unsigned, T>& values, unsigned state) {
    auto at = [&](unsigned s) -> const T* {
        auto it = values.find(s);
        return it == values.end() ? nullptr : &it->second;
    };
    if (auto v = at(state)) return *v;
    for (unsigned single : {unsigned(UIControlStateHighlighted), unsigned(UIControlStateSelected),
                            unsigned(UIControlStateDisabled)}) {
        if (state & single)
            if (auto v = at(single)) return *v;
    }
    if (auto v = at(UIControlStateNormal)) return *v;
    return T{};
}

void UIButton::setTitle(const std::optional<std::string>& title, unsigned forState) {
    if (title)
        titles_[forState] = *title;
    else
        titles_.erase(forState);
    refresh();
}

std::optional<std::string> UIButton::title(unsigned forState) const {
    // The copy into optionals lets lookup() answer none when nothing is found; on the plain
    // strings its empty T would look like a title set to "".
    auto wrapped = std::map<unsigned, std::optional<std::string>>();
    for (const auto& [s, t] : titles_) wrapped[s] = t;
    return lookup(wrapped, forState);
}

void UIButton::setAttributedTitle(const std::shared_ptr<NSAttributedString>& title,
                                  unsigned forState) {
    if (title)
        attributedTitles_[forState] = title;
    else
        attributedTitles_.erase(forState);
    refresh();
}

std::shared_ptr<NSAttributedString> UIButton::attributedTitle(unsigned forState) const {
    return lookup(attributedTitles_, forState);
}

void UIButton::setTitleColor(const std::shared_ptr<UIColor>& color, unsigned forState) {
    if (color)
        titleColors_[forState] = color;
    else
        titleColors_.erase(forState);
    refresh();
}

// Null colours are never stored, so a null from lookup() means that neither the state nor normal
// has one and the type's default applies.
std::shared_ptr<UIColor> UIButton::titleColor(unsigned forState) const {
    if (auto c = lookup(titleColors_, forState)) return c;
    if (type_ == UIButtonType::system) {
        return (forState & UIControlStateDisabled) ? UIColor::white(0.6, 1) : tintColor();
    }
    return UIColor::white();
}

void UIButton::setImage(const std::shared_ptr<UIImage>& image, unsigned forState) {
    if (image)
        images_[forState] = image;
    else
        images_.erase(forState);
    refresh();
}

std::shared_ptr<UIImage> UIButton::image(unsigned forState) const {
    return lookup(images_, forState);
}

std::shared_ptr<UILabel> UIButton::titleLabel() {
    if (!titleLabel_) {
        // The member must be set before refresh() below: refresh() calls back into titleLabel(),
        // which would otherwise make labels without end.
        titleLabel_ = std::make_shared<UILabel>();
        titleLabel_->setFont(UIFont::systemFont(15));
        titleLabel_->setTextAlignment(NSTextAlignment::center);
        addSubview(titleLabel_);
        refresh();
    }
    return titleLabel_;
}

std::shared_ptr<UIImageView> UIButton::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<UIImageView>();
        imageView_->setContentMode(UIViewContentMode::center);
        // Index 0 puts the picture behind the title, whichever of the two was made first. As with
        // the label, the member is set before refresh() runs.
        insertSubview(imageView_, 0);
        refresh();
    }
    return imageView_;
}

void UIButton::stateDidChange() {
    refresh();
}

// Brings both subviews in line with the current state. It is safe to call again from within
// itself, as happens when titleLabel() or imageView() makes its view here.
void UIButton::refresh() {
    unsigned s = state();
    bool hasTitle = attributedTitle(s) || title(s);
    // A label that already exists is updated even without a title, so that old text is cleared and
    // hidden; a button that never had a title gets no label.
    if (hasTitle || titleLabel_) {
        auto label = titleLabel();
        // An attributed title wins over a plain one, even when it comes from normal by fallback
        // and the plain one was set for this very state. It carries its own colours, so
        // titleColor() is not applied.
        if (auto a = attributedTitle(s)) {
            label->setAttributedText(a);
        } else {
            label->setText(title(s).value_or(""));
            label->setTextColor(titleColor(s));
        }
        label->setHidden(!hasTitle);
    }
    bool held = isHighlighted();
    bool own = held && hasOwnHighlightedLook();
    auto img = image(s);
    if (img || imageView_) {
        auto view = imageView();
        // Only an image stored for exactly the highlighted state stops the darkening; one found by
        // falling back to selected or normal is darkened.
        bool darken = held && !images_.count(UIControlStateHighlighted);
        view->setImage(darken ? darkened(img) : img);
        view->setHidden(!img);
    }
    // A system button dims while the finger is on it.
    if (type_ == UIButtonType::system) {
        // The alpha is written on release too, which brings the views back to full strength.
        CGFloat a = held ? 0.2 : 1;
        if (titleLabel_) titleLabel_->setAlpha(a);
        if (imageView_) imageView_->setAlpha(a);
    }
    auto bg = backgroundColor();
    // A clear background gives the veil nothing to darken, so it is left off; a pattern counts as
    // drawn whatever its alpha.
    bool drawnByBackground = bg && (bg->isPattern() || bg->alpha() > 0);
    HighlightOverlay::update(*this, veil_,
                             held && !own && type_ == UIButtonType::custom && drawnByBackground);
    // New text or another image can change the natural size, so the surrounding layout has to ask
    // again.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    setNeedsDisplay();
}

// True when a title, colour or image has a key containing the highlighted bit, so a value for
// selected + highlighted counts as well. The answer does not depend on the current state.
bool UIButton::hasOwnHighlightedLook() const {
    auto has = [](const auto& values) {
        for (const auto& [state, value] : values)
            if (state & UIControlStateHighlighted) return true;
        return false;
    };
    return has(titles_) || has(attributedTitles_) || has(titleColors_) || has(images_);
}

std::shared_ptr<UIImage> UIButton::darkened(const std::shared_ptr<UIImage>& image) {
    if (!image || !image->cgImage()) return image;
    // One result is remembered, matched by pointer, so repeated refreshes during a hold do not
    // redraw the picture. The null check above keeps a null image from matching the empty cache.
    if (image == darkenedFrom_) return darkened_;
    const auto& source = image->cgImage();
    auto bitmap = CGImage::create(source->width(), source->height(), source->scale());
    if (!bitmap) return image;
    {
        CGContext ctx(bitmap);
        CGSize size = image->size();
        ctx.draw(source, {0, 0, size.width, size.height});
        // Darkens only where the picture is.
        cairo_set_operator(ctx.cairo(), CAIRO_OPERATOR_ATOP);
        // Black at 0.35 leaves 0.65 of each colour: an opaque channel of 200 becomes 130.
        ctx.setFillColor(UIColor::white(0, 0.35)->cgColor());
        ctx.fill({0, 0, size.width, size.height});
    }
    darkenedFrom_ = image;
    darkened_ = std::make_shared<UIImage>(bitmap, source->scale());
    return darkened_;
}

// Widths add up because image and title sit side by side; the taller one gives the height. An
// image of 20 x 20 and a title of 40 x 18 make 60 x 20. A hidden title or a view without an image
// counts as zero.
CGSize UIButton::contentSize() const {
    CGSize img = imageView_ && imageView_->image() ? imageView_->intrinsicContentSize() : CGSize{};
    CGSize title =
        titleLabel_ && !titleLabel_->isHidden() ? titleLabel_->intrinsicContentSize() : CGSize{};
    return {img.width + title.width, std::max(img.height, title.height)};
}

CGSize UIButton::intrinsicContentSize() const {
    return contentSize();
}

CGSize UIButton::sizeThatFits(const CGSize& size) const {
    (void)size;
    return intrinsicContentSize();
}

void UIButton::layoutSubviews() {
    UIControl::layoutSubviews();
    // The veil is fitted to the button on each layout pass, as its size may have changed.
    HighlightOverlay::fit(*this, veil_);
    CGRect content = bounds();
    CGSize img = imageView_ && imageView_->image() ? imageView_->intrinsicContentSize() : CGSize{};
    CGSize title =
        titleLabel_ && !titleLabel_->isHidden() ? titleLabel_->intrinsicContentSize() : CGSize{};
    // The image keeps its full width and the title gives way, down to zero. In 100 points, an
    // image of 20 and a title of 120 leave the title 80; with a title of 40 the group starts at 20
    // and the label at 40.
    title.width = std::max(0.0, std::min(title.width, content.width() - img.width));
    // An image wider than the button starts at the left edge instead of spilling out on both
    // sides.
    CGFloat x = std::max(content.minX(), content.midX() - (img.width + title.width) / 2);
    if (imageView_)
        imageView_->setFrame({x, content.midY() - img.height / 2, img.width, img.height});
    if (titleLabel_)
        titleLabel_->setFrame(
            {x + img.width, content.midY() - title.height / 2, title.width, title.height});
}
