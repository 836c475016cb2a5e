#include "admin/backup/formsql.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/dazivid.h"
#include "shell/hub/sqlhelpers.h"
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace admin::internal {

namespace {
QPointer<TFormSql>& openConsole()
{
    static QPointer<TFormSql> console;
    return console;
}
} // namespace

TFormSql::TFormSql(shell::TFormDazivid& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(QStringLiteral("FormSql"));
    setWindowTitle(QStringLiteral(" Comando Sql"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 480);
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    auto memo = [this](const char* name) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QLatin1String(name));
        m->installEventFilter(this);
        return m;
    };
    MemoRede = memo("MemoRede");
    MemoLocal = memo("MemoLocal");
    MemoTmp = memo("MemoTmp");
    Paginas->addTab(MemoRede, QStringLiteral("&Rede"));
    Paginas->addTab(MemoLocal, QStringLiteral("Local"));
    Paginas->addTab(MemoTmp, QStringLiteral("&Tmp"));
    layout->addWidget(Paginas, 3);
    Historico = new QTextEdit(this);
    Historico->setObjectName(QStringLiteral("Historico"));
    Historico->setReadOnly(true);
    layout->addWidget(Historico, 2);
    auto* buttons = new QHBoxLayout;
    Executar = new QPushButton(QStringLiteral("&Executar"), this);
    Executar->setObjectName(QStringLiteral("Executar"));
    Executar->setToolTip(QStringLiteral("Executar Comando Sql (Ctrl + Enter)"));
    Esc = new QPushButton(QStringLiteral("Esc"), this);
    Esc->setObjectName(QStringLiteral("Esc"));
    Executar->setAutoDefault(false);
    Esc->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(Executar);
    buttons->addWidget(Esc);
    layout->addLayout(buttons);
    setEscapeButton(Esc);
    connect(Executar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ComandoSqlClick(); }); });
    connect(Esc, &QPushButton::clicked, this, &QWidget::close);
}

TFormSql* TFormSql::Mostra(shell::TFormDazivid& hub, QWidget* parent)
{
    QPointer<TFormSql>& console = openConsole();
    if (console && shell::ActivateFormIfOpen(console))
        return console;
    console = new TFormSql(hub, parent);
    console->show();
    return console;
}

void TFormSql::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const int offset = hub_.setting(QStringLiteral("Altura")).toInt();
        const QRect r = s->availableGeometry();
        move((r.width() - width()) / 2, (r.height() - offset - height()) / 2 + offset);
    }
    MemoRede->clear();
    MemoLocal->clear();
    MemoTmp->clear();
    if (hub_.setting(QStringLiteral("TipoMicro")).toUpper() == QLatin1String("UNICO")) {
        Paginas->setTabVisible(0, false);
        Paginas->setCurrentWidget(MemoLocal);
        MemoLocal->setFocus();
    } else {
        Paginas->setCurrentWidget(MemoRede);
        MemoRede->setFocus();
    }
}

bool TFormSql::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier)
                ui::runGuarded([this] { ComandoSqlClick(); });
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

void TFormSql::ComandoSqlClick()
{
    QWidget* page = Paginas->currentWidget();
    const QString tag = page == MemoRede ? QStringLiteral("[Rede] ") : page == MemoLocal ? QStringLiteral("[Local] ") : QStringLiteral("[Tmp] ");
    const QString text = static_cast<QPlainTextEdit*>(page)->toPlainText();
    hub_.WriteAuditLog(QStringLiteral("Comando Sql"), tag + text);
    if (text.isEmpty())
        return;
    if (page == MemoRede)
        ExecutaSqlRedeX(text);
    else if (page == MemoLocal)
        ExecutaSqlLocalX(text);
    else
        ExecutaSqlTmpX(text);
}

void TFormSql::ExecutaSqlRedeX(const QString& statement)
{
    execute(hub_.sql().QuerySqlRede, hub_.ZivaraRede, QStringLiteral("(Rede)"), statement);
}

void TFormSql::ExecutaSqlLocalX(const QString& statement)
{
    execute(hub_.sql().QueryLocal, hub_.ZivaraLocal, QStringLiteral("(Local)"), statement);
}

void TFormSql::ExecutaSqlTmpX(const QString& statement)
{
    execute(hub_.sql().QueryTmp, hub_.Tmp, QStringLiteral("(Tmp)"), statement);
}

void TFormSql::execute(db::Query& query, db::Connection& connection, const QString& prefix, const QString& statement)
{
    query.close();
    query.setConnection(&connection);
    query.sql = statement;
    const bool ok = query.exec();
    const QString error = query.lastErrorText();
    query.close();
    QTextCursor end(Historico->document());
    end.movePosition(QTextCursor::End);
    if (!Historico->document()->isEmpty())
        end.insertBlock();
    QTextCharFormat plain;
    end.insertText(prefix, plain);
    QTextCharFormat mark;
    mark.setFontWeight(QFont::Bold);
    if (!ok) {
        hub_.WriteAuditLog(QStringLiteral("Comando Sql"), error);
        end.insertText(error, plain);
        mark.setForeground(Qt::red);
        end.insertText(QStringLiteral(" [ erro ]"), mark);
        ui::ShowMessageBox(error, QStringLiteral("Atenção !!!"), QStringLiteral("OK"), 0, ui::clRed);
        return;
    }
    end.insertText(statement, plain);
    mark.setForeground(Qt::blue);
    end.insertText(QStringLiteral(" [ok]"), mark);
}

} // namespace admin::internal
