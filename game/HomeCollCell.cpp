/*
 * Fills one reusable grid tile from a category record, with a null record or an unset field read
 * as empty text.
 */
#include "game/HomeCollCell.h"

#include "content/CategoryDataModel.h"
#include "foundation/Console.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

VM_REGISTER_CLASS(HomeCollCell, UICollectionViewCell) {
    c.outlet("lblName", &HomeCollCell::lblName);
    c.outlet("imgCategory", &HomeCollCell::imgCategory);
}

void HomeCollCell::configure(const std::shared_ptr<CategoryDataModel>& with) {
    const std::string name = with ? with->categoryName.value_or("") : std::string();
    lblName->setText(name);
    const std::string picture = with ? with->categoryImage.value_or("") : std::string();
    auto image = picture.empty() ? nullptr : UIImage::named(picture);
    // Set even when null, so that a reused tile drops the picture of the category it showed
    // before.
    imgCategory->setImage(image);
    if (!image) Console::print(name);
}
