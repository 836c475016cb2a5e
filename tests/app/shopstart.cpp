#include "shopstart.h"
#include "platform/ui/quietabort.h"
#include "fixtures.h"
#include "waitfor.h"
#include "shell/hub/context.h"
#include "shell/menu/menuprincipal.h"
#include <QAbstractItemView>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>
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
    return run(nickname, password, QStringLiteral("Primeira Senha"));
}

bool ShopStart::start(const QString& nickname, const QString& password)
{
    return run(nickname, password, QStringLiteral("Acesso ao"));
}

void typeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::KeyAction::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, key, modifiers);
    QApplication::processEvents();
}

// A button of the main menu, on its page, clicked as a user does.
void clickMenu(shell::TMenuPrincipal& menu, const char* page, const char* button)
{
    menu.Pg->setCurrentWidget(menu.page(QLatin1String(page)));
    QTest::mouseClick(menu.button(QLatin1String(button)), Qt::LeftButton);
}

// An entry of a list opened by Alt+Down and taken with Enter.
void pick(QComboBox* box, const QString& entry)
{
    const int target = box->findText(entry, Qt::MatchExactly);
    ASSERT_GE(target, 0) << entry.toStdString();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(waitFor([view] { return view->isVisible(); }));
    while (view->currentIndex().row() < target)
        QTest::keyClick(view, Qt::Key_Down);
    while (view->currentIndex().row() > target)
        QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
}

// A cell of a table's grid typed over as a user does: the cell chosen, F2,
// the text, Enter.
void typeCell(QWidget* window, QTableView* grid, int row, const QString& column, const QString& text)
{
    if (row < 0)
        row = grid->currentIndex().row();
    QAbstractItemModel* model = grid->model();
    int c = 0;
    while (c < model->columnCount() && model->headerData(c, Qt::Horizontal).toString() != column)
        ++c;
    ASSERT_LT(c, model->columnCount()) << column.toStdString();
    grid->setCurrentIndex(model->index(row, c));
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (auto* open : grid->viewport()->findChildren<QLineEdit*>())
        if (open->isVisible())
            editor = open;
    if (!editor)
        editor = qobject_cast<QLineEdit*>(window->focusWidget());
    ASSERT_NE(editor, nullptr) << column.toStdString();
    editor->selectAll();
    typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// A field of a register's page typed over: the page shown, the text, Enter.
void typeField(QWidget* window, const QString& page, const QString& name, const QString& text)
{
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("Pagina"));
    QWidget* tab = pages->findChild<QWidget*>(page);
    ASSERT_NE(tab, nullptr) << page.toStdString();
    pages->setCurrentWidget(tab);
    auto* edit = tab->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->setFocus();
    edit->selectAll();
    typeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QString networkValue(ShopStart& shop, const QString& sql)
{
    const QStringList rows = queryRows(shop.program().context().ZivaraRede, sql);
    return rows.isEmpty() ? QString() : rows.first();
}

QString localValue(ShopStart& shop, const QString& sql)
{
    const QStringList rows = queryRows(shop.program().context().ZivaraLocal, sql);
    return rows.isEmpty() ? QString() : rows.first();
}

QWidget* shownWindow(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName)
            return w;
    return nullptr;
}

void answerRelease(QWidget* release, const QString& nickname, const QString& password)
{
    auto* user = release->findChild<QComboBox*>(QStringLiteral("ApelidoAutorizacaoSenha"));
    user->setCurrentIndex(user->findText(nickname));
    auto* typed = release->findChild<QLineEdit*>(QStringLiteral("SenhaAutorizacaoSenha"));
    QTest::keyClicks(typed, password);
    QTest::keyClick(typed, Qt::Key_Return);
}

Readings readXAndZ(ShopStart& shop, const QString& folder, const std::function<void()>& open, const QString& nickname,
                   const QString& password)
{
    bool read = false;
    shop.steps.on(QStringLiteral("Rotinas Genéricas Fiscais"), [&](QWidget* panel) {
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("BotaoLeituraX")), Qt::LeftButton);
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("LeituraZ")), Qt::LeftButton);
        read = true;
    });
    shop.steps.on(QStringLiteral("Imprime Redução Z"), [&](QWidget* release) { answerRelease(release, nickname, password); });
    shop.boxes.texts.clear();
    for (const char* answer : {"SIM", "SIM", "SIM"})
        shop.boxes.queue(answer);
    open();
    Readings r;
    EXPECT_TRUE(waitFor([&] { return read; })) << shop.steps.titles.join(u'\n').toStdString();
    r.said = shop.boxes.texts;
    const QString paper = printersPaper(folder);
    // One document of the paper: from its title to the next document.
    const auto document = [&](const QString& title) {
        const qsizetype at = paper.indexOf(title);
        if (at < 0)
            return QString();
        const qsizetype next = paper.indexOf(QStringLiteral("BEMATECH MP-2100 TH FI"), at);
        return paper.mid(at, next < 0 ? -1 : next - at).simplified();
    };
    r.x = document(QStringLiteral("LEITURA X"));
    r.z = document(QStringLiteral("REDUÇÃO Z"));
    return r;
}

QString printersPaper(const QString& folder)
{
    QString paper;
    QDir printers(QDir(folder).filePath(QStringLiteral("ecfsim")));
    for (const QString& serial : printers.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile journal(printers.filePath(serial + QStringLiteral("/journal.txt")));
        if (journal.open(QIODevice::ReadOnly))
            paper += QString::fromUtf8(journal.readAll());
    }
    return paper;
}

} // namespace testing_support
