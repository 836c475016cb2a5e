#pragma once
#include <QWidget>
#include <memory>

class QLabel;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class Connection;
}
namespace shell {
class HubContext;
}

namespace comms::internal {

struct PollResult;
class TSinalo;

// The messenger's list of users, created at start-up and kept for the run:
// the user's photo and name, the buttons of the activity register and of
// the quick activity, and the other users with their presence. Every 15
// seconds a pass of the poll (TSinalo) runs on a thread of its own.
class TSinaloUsuario : public QWidget {
    Q_OBJECT
public:
    explicit TSinaloUsuario(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TSinaloUsuario() override;

    // Starts a pass unless one runs (Image1Click, TempoMensagemTimer).
    void startPass();
    bool passRunning() const { return pass_ != nullptr; }
    // Opens (or brings forward) the chat with the user of a node.
    void TreeDblClick(QTreeWidgetItem* item);
    void BtDuredivClick();
    void ImMegafoneClick();
    // The login closes the list (nobody is logged in, or the module is off).
    void closeByProgram();
    // A shop with one user shows no list at the login: the list comes as
    // soon as another user logs in anywhere (looked for at the poll's pace).
    void waitForAnotherUser();

    QTreeWidget* Tree = nullptr;
    QTimer* TempoMensagem = nullptr;
    QTimer* EsperaUsuario = nullptr;
    // The presence icon of a node (the item's Qt::UserRole).
    static int iconOf(const QTreeWidgetItem* item);

signals:
    // A pass's result is on the screen.
    void passApplied();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void placeWindow();
    void apply(const PollResult& result);
    void passEnded();

    // The point-of-sale counters minimise the list while they are open and
    // restore it when the last one closes.
    void counterShown(QObject* counter);
    void counterGone(QObject* counter);

    shell::HubContext& hub_;
    std::unique_ptr<db::Connection> connection_;
    TSinalo* pass_ = nullptr;
    QObject* counterWatch_ = nullptr;
    QList<QObject*> countersOpen_;
    bool minimisedForCounter_ = false;
    QLabel* Image1 = nullptr;
    QLabel* LbNome = nullptr;
    QToolButton *BtDurediv = nullptr, *ImMegafone = nullptr, *ImTimer = nullptr;
    bool closing_ = false;
};

extern TSinaloUsuario* SinaloUsuario;

} // namespace comms::internal
