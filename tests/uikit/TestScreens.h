#pragma once
// A small screen with everything the drawing code has to get right at once: the gradient
// background, a title in the gradient text colour, an emoji, a rounded image and the three
// private-use symbols. Shared by the renderer tests and the drawing benchmark.

#include <memory>

#include "coregraphics/CGContext.h"
#include "kit/AppColors.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIView.h"

namespace testscreens {

// A picture drawn in code: four coloured quadrants, so scaling and clipping show.
inline std::shared_ptr<UIImage> quadrantImage(CGFloat points, CGFloat scale) {
    UIGraphicsBeginImageContextWithOptions({points, points}, false, scale);
    CGContextRef c = UIGraphicsGetCurrentContext();
    const CGFloat h = points / 2;
    c->setFillColor(UIColor::systemRed()->cgColor());
    c->fill({0, 0, h, h});
    c->setFillColor(UIColor::systemGreen()->cgColor());
    c->fill({h, 0, h, h});
    c->setFillColor(UIColor::systemOrange()->cgColor());
    c->fill({0, h, h, h});
    c->setFillColor(appTeal()->cgColor());
    c->fill({h, h, h, h});
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

inline std::shared_ptr<UIView> sampleScreen(CGFloat width = 390, CGFloat height = 844) {
    auto root = std::make_shared<UIView>(CGRect(0, 0, width, height));
    root->setBackgroundColor(gradientPatternColor(root->frame().size));

    auto card = std::make_shared<UIView>(CGRect(24, 120, width - 48, 420));
    card->setBackgroundColor(UIColor::white());
    card->layer().setCornerRadius(24);
    card->layer().setBorderWidth(2);
    card->layer().setBorderColor(appTeal()->cgColor());
    root->addSubview(card);

    auto title = std::make_shared<UILabel>(CGRect(16, 24, width - 80, 48));
    title->setFont(UIFont::named("SFProRounded-Bold", 34));
    title->setText("Animals \xF0\x9F\x90\xB6");  // "Animals 🐶"
    title->setTextAlignment(NSTextAlignment::center);
    title->setTextColor(gradientPatternColor(title->frame().size));
    card->addSubview(title);

    auto body = std::make_shared<UILabel>(CGRect(16, 80, width - 80, 80));
    body->setFont(UIFont::named("SFProRounded-Regular", 17));
    body->setNumberOfLines(0);
    body->setTextAlignment(NSTextAlignment::center);
    body->setTextColor(appTitleGrey());
    body->setText("Hold the phone to your forehead. Tilt down when you got it, up to pass.");
    card->addSubview(body);

    auto picture = std::make_shared<UIImageView>(quadrantImage(120, 3));
    picture->setFrame({(width - 48) / 2 - 60, 180, 120, 120});
    picture->layer().setCornerRadius(60);
    picture->setClipsToBounds(true);
    card->addSubview(picture);

    auto symbols = std::make_shared<UILabel>(CGRect(16, 320, width - 80, 60));
    symbols->setFont(UIFont::named("SFProRounded-Semibold", 40));
    // gear, back chevron, heart: private-use code points drawn with the icon font
    symbols->setText("\xF4\x80\x8C\x87 \xF4\x80\x86\x89 \xF4\x80\x8A\xB5");
    symbols->setTextAlignment(NSTextAlignment::center);
    symbols->setTextColor(gradientMagenta());
    card->addSubview(symbols);

    auto footer = std::make_shared<UILabel>(CGRect(24, 600, width - 48, 40));
    footer->setFont(UIFont::named("SFProRounded-Semibold", 22));
    footer->setTextColor(UIColor::white());
    footer->setTextAlignment(NSTextAlignment::center);
    footer->setText("Let\xE2\x80\x99s play!");
    root->addSubview(footer);
    return root;
}

}  // namespace testscreens
