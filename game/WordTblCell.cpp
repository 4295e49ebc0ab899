/*
 * Registers the results row and its one outlet for interface files.
 */
#include "game/WordTblCell.h"

#include "uikit/UILabel.h"

VM_REGISTER_CLASS(WordTblCell, UITableViewCell) {
    c.outlet("lblTitle", &WordTblCell::lblTitle);
}
