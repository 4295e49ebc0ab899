#pragma once
// The results screen that ends every round: the score, every answered card in answer order
// with the passed ones struck through, a new round with the same settings, a way back to the
// home screen, and the HELP US rating alert.
//
// Its only state is its launch parameters, which it passes on and never changes. The sheet
// that holds it cannot be swiped away.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/GameRules.h"
#include "game/Question.h"
#include "kit/ParentViewController.h"
#include "uikit/UITableView.h"
#include "uikit/UIViewController.h"

class CategoryDataModel;
class NSLayoutConstraint;
class UIBarButtonItem;
class UIButton;
class UILabel;
class UIScrollView;
class UIView;

class GameOverVC : public ParentViewController,
                   public UIAdaptivePresentationControllerDelegate,
                   public UITableViewDataSource,
                   public UITableViewDelegate {
public:
    VM_CLASS(GameOverVC, ParentViewController)

    static constexpr double rowHeight = 35;

    // ---- UIViewController ---------------------------------------------------------------------
    void viewDidLoad() override;
    // The base's, then the scrolling results are sized to their content.
    void viewDidLayoutSubviews() override;

    // ---- ParentViewController -----------------------------------------------------------------
    void leftBarButtonClicked(const std::shared_ptr<UIBarButtonItem>& sender) override;  // "Home"
    void rightBarButtonClicked(
        const std::shared_ptr<UIBarButtonItem>& sender) override;  // "HELP US"

    // ---- UIAdaptivePresentationControllerDelegate ---------------------------------------------
    bool presentationControllerShouldDismiss(UIPresentationController& controller) override;

    // ---- UITableViewDataSource / UITableViewDelegate ------------------------------------------
    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView,
                                                  const IndexPath& indexPath) override;
    double heightForRowAt(UITableView& tableView, const IndexPath& indexPath) override;

    // ---- actions ------------------------------------------------------------------------------
    void btnNewGame(const std::shared_ptr<NSObject>& sender);
    void btnSelectNewCards(const std::shared_ptr<NSObject>& sender);

    void setupView();
    void checkRatePrompt();
    void openWriteReview();

    // ---- outlets (weak; connected by the interface file) --------------------------------------
    Outlet<UILabel> lblPoints{"lblPoints"};
    Outlet<NSLayoutConstraint> heightOfTbl{"heightOfTbl"};
    Outlet<UITableView> tblWords{"tblWords"};
    Outlet<UILabel> lblSelectNewCards{"lblSelectNewCards"};
    Outlet<NSLayoutConstraint> cnBottomOfLastView{"cnBottomOfLastView"};
    Outlet<UIButton> btnNewGameOutlet{"btnNewGame"};
    Outlet<UIButton> btnSelectNewCardsOutlet{"btnSelectNewCards"};
    Outlet<UILabel> lblNewGame{"lblNewGame"};
    // The scrolling column that holds everything above, and its content.
    Outlet<UIScrollView> scrollResults{"scrollResults"};
    Outlet<UIView> viewResults{"viewResults"};

    // ---- launch parameters --------------------------------------------------------------------
    int64_t currentTimeSeconds = GameRules::defaultTime;  // the round length, passed on
    std::shared_ptr<CategoryDataModel> categoryObj;       // shared with the rounds, passed on
    std::vector<std::shared_ptr<Question>> arrQuestions;  // every answered card, in order
    bool showWords = false;                               // passed on
    int64_t gamePlayCount = 0;                            // rounds played in this chain

    // The outlet's setter: the list registers its row file as soon as the file connects it.
    void connectTblWords(const std::shared_ptr<UITableView>& table);

private:
    void fitResultsToContent();
};
