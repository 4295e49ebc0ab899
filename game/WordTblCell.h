#pragma once
// One row of the results list: the word of an answered card.

#include "uikit/UITableViewCell.h"

class UILabel;

class WordTblCell : public UITableViewCell {
public:
    VM_CLASS(WordTblCell, UITableViewCell)

    static constexpr const char* reuseIdentifier = "WordTblCell";

    Outlet<UILabel> lblTitle{"lblTitle"};
};
