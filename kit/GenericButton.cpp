/*
 * Styles buttons from interface files: the font once on loading, the pill shape again on each
 * layout pass.
 */
#include "kit/GenericButton.h"

#include "kit/AppColors.h"
#include "kit/ScreenFonts.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"

VM_REGISTER_CLASS(GenericButton, UIButton) {}

void GenericButton::layoutSubviews() {
    UIButton::layoutSubviews();
    if (tag() != pillTag) return;
    // Half the current height gives round ends: 50 points tall means a radius of 25. The base
    // layout has already run.
    layer().setCornerRadius(frame().size.height / 2);
    layer().setMasksToBounds(true);
    // Set only when it differs, so repeated layout passes do not assign the same colour again.
    if (backgroundColor() != appTeal()) setBackgroundColor(appTeal());
}

void GenericButton::awakeFromNib() {
    if (auto label = titleLabel()) label->setFont(adjustedFontForScreen(*label->font()));
}
