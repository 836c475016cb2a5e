#include "shopstart.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/menuprincipal.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace testing_support {

WindowSteps::WindowSteps() { qApp->installEventFilter(this); }

WindowSteps::~WindowSteps() { qApp->removeEventFilter(this); }

void WindowSteps::on(const QString& titlePart, std::function<void(QWidget*)> action)
{
    steps_.emplace_back(titlePart, std::move(action));
}

bool WindowSteps::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow() || event->type() != QEvent::Show)
        return false;
    const QString title = window->windowTitle().trimmed();
    if (!title.isEmpty())
        titles << title;
    // ZIVARA_STEPS_LOG=1 names each window as it shows, for whoever writes
    // the next step of a first day.
    static const bool logged = qEnvironmentVariableIsSet("ZIVARA_STEPS_LOG");
    if (logged)
        std::fprintf(stderr, "window shown: %s [%s]\n", window->metaObject()->className(), qPrintable(title));
    for (auto it = steps_.begin(); it != steps_.end(); ++it) {
        if (title.isEmpty() || !title.contains(it->first))
            continue;
        auto action = std::move(it->second);
        steps_.erase(it);
        QPointer<QWidget> shown(window);
        QTimer::singleShot(0, window, [shown, action = std::move(action)] {
            if (shown)
                ui::runGuarded([&] { action(shown); });
        });
        break;
    }
    return false;
}

ShopStart::ShopStart(const QString& folder) : folderBefore_(qgetenv("ZIVARA_PASTA"))
{
    app::registerAreas();
    QDir().mkpath(folder);
    // The program's folder is where every device file lives too (the
    // simulated printer's paper below ecfsim/), as when the shop starts it.
    qputenv("ZIVARA_PASTA", QFile::encodeName(folder));
    program_ = std::make_unique<app::Program>(folder);
}

ShopStart::~ShopStart()
{
    program_.reset();
    if (folderBefore_.isEmpty())
        qunsetenv("ZIVARA_PASTA");
    else
        qputenv("ZIVARA_PASTA", folderBefore_);
}

namespace {

// The login as typed: the user, Enter, the password, Enter.
void typeLogin(QWidget* login, const QString& nickname, const QString& password)
{
    auto* user = login->findChild<QComboBox*>(QStringLiteral("ApelidoAcesso"));
    user->lineEdit()->setFocus();
    QTest::keyClicks(user->lineEdit(), nickname);
    QTest::keyClick(user->lineEdit(), Qt::Key_Return);
    QTest::keyClicks(login->focusWidget(), password);
    QTest::keyClick(login->focusWidget(), Qt::Key_Return);
}

} // namespace

bool ShopStart::run(const QString& nickname, const QString& password, const QString& loginTitle)
{
    steps.on(loginTitle, [nickname, password](QWidget* login) { typeLogin(login, nickname, password); });
    if (!program_->start())
        return false;
    program_->showMenu();
    shell::TMenuPrincipal& menu = program_->menu();
    return waitFor([&] { return menu.isVisible() && menu.NomeUsuario->text().trimmed() == nickname; }, 20000);
}

bool ShopStart::firstStart(const QString& nickname, const QString& password)
{
    steps.on(QStringLiteral("Configuração de Localização dos Dados"), [](QWidget* hub) {
        auto* where = hub->findChild<QComboBox*>(QStringLiteral("UsaRede"));
        where->setCurrentText(QStringLiteral("Não"));
        QTest::mouseClick(hub->findChild<QAbstractButton*>(QStringLiteral("GravarRede")), Qt::LeftButton);
    });
    return firstAccess(nickname, password);
}

bool ShopStart::firstAccess(const QString& nickname, const QString& password)
{
    return run(nickname, password, QStringLiteral("Primeira Senha"));
}

bool ShopStart::start(const QString& nickname, const QString& password)
{
    return run(nickname, password, QStringLiteral("Acesso ao"));
}

} // namespace testing_support
