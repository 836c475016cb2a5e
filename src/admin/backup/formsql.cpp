/*
 * Runs SQL typed by the user against one of three databases and shows the outcome. Ctrl+Enter in a
 * memo or the Executar button leads to ComandoSqlClick, which logs the text and picks a hub
 * connection by the visible tab; execute then runs it on a separate session obtained from
 * sessionFor. Sessions are kept in sessions_ under the address of the connection they were made
 * from and are reused until the window is destroyed, so those connections must stay where they are
 * meanwhile. Rows go to the Resultado grid, and each executed statement or its error is added to
 * Historico.
 */
#include "admin/backup/formsql.h"
#include "platform/db/connection.h"
#include "platform/db/localserver.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/menu/screens.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "platform/ui/color.h"
#include "shell/cfg.h"
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <mysql.h>

namespace admin::internal {

namespace {
// The rows of a SELECT the grid shows; the count names them all.
constexpr int kRowsShown = 1000;

// Whether the account of `c` holds any right beyond its databases.
bool holdsGlobalRights(db::Connection& c)
{
    db::Query grants(&c);
    // When the grants cannot be read the account counts as a powerful one, so sessionFor takes the
    // stricter path and makes a restricted account.
    if (!grants.open(QStringLiteral("show grants")))
        return true;
    for (grants.first(); !grants.eof(); grants.next()) {
        const QString g = grants.field(0).asString();
        // A grant on *.* counts unless it is USAGE, which stands for no privilege at all: "GRANT
        // SELECT ON *.* TO ..." returns true, while "GRANT USAGE ON *.* TO ..." alone goes on to
        // the next row. WITH GRANT OPTION counts even on a single database, because it lets the
        // account hand its rights on.
        if (g.contains(QLatin1String("WITH GRANT OPTION")) || g.startsWith(QLatin1String("GRANT PROXY"))
            || (g.contains(QLatin1String(" ON *.* ")) && !g.startsWith(QLatin1String("GRANT USAGE ON *.* "))))
            return true;
    }
    return false;
}

} // namespace

struct TFormSql::Session {
    db::Connection connection{QStringLiteral("ComandoSql")};
    std::unique_ptr<db::WorkAccount> account;  // the console's own, dropped at the close
};

TFormSql::~TFormSql()
{
    // The console's accounts live only while it is open.
    for (auto& [source, session] : sessions_) {
        // The session is closed before its account is dropped, so nothing is still logged in under
        // the account when it goes.
        session->connection.disconnect();
        session->account.reset();
    }
}

TFormSql::Session* TFormSql::sessionFor(db::Connection& source, QString& error)
{
    // A stored session whose connection is gone is not reused: the code below builds a new one,
    // which replaces it in the map.
    if (auto found = sessions_.find(&source); found != sessions_.end() && found->second->connection.connected())
        return found->second.get();
    auto session = std::make_unique<Session>();
    db::Connection& c = session->connection;
    c.host = source.host;
    c.port = source.port;
    c.database = source.database;
    // The source has to be connected first, because its grants are read next and the new account
    // is created through it.
    if (!source.connected() && !source.connect()) {
        error = source.lastErrorText();
        return nullptr;
    }
    if (!holdsGlobalRights(source)) {
        // A workstation's account already holds the databases alone.
        c.user = source.user;
        c.password = source.password;
    } else {
        // An account of the console's own with the program's databases.
        if (password_.isEmpty())
            password_ = db::WorkAccount::randomPassword();
        // With a base name of "abc" this gives abc, abctmp, the company database and the source's
        // own. Empty names are then removed, and a name that appears twice, such as abctmp when
        // the source is the scratch database, is kept once.
        QStringList databases{hub_.baseName(), hub_.baseName() + QStringLiteral("tmp"), hub_.PastaEmpresa.database, source.database};
        databases.removeAll(QString());
        databases.removeDuplicates();
        session->account = std::make_unique<db::WorkAccount>(source, db::LocalServer::consoleUserStem());
        // The result is kept aside because applyTo runs in either case. On failure the session
        // still goes into the map, which leaves the account object to the destructor.
        const bool made = session->account->create(databases, db::WorkAccount::consoleRights(), password_);
        session->account->applyTo(c, source.database);
        if (!made) {
            error = session->account->lastError();
            sessions_[&source] = std::move(session);  // dropped at the close
            return nullptr;
        }
    }
    if (!c.connect()) {
        error = c.lastErrorText();
        sessions_[&source] = std::move(session);
        return nullptr;
    }
    // The raw pointer is taken before the move, since the local unique_ptr is null afterwards. The
    // map owns the session from here on.
    Session* s = session.get();
    sessions_[&source] = std::move(session);
    return s;
}

TFormSql::TFormSql(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(QStringLiteral("FormSql"));
    setWindowTitle(QStringLiteral(" Comando Sql"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 480);
    // Enter is not to act as Tab here; eventFilter gives it its own meaning in the memos.
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    auto memo = [this](const char* name) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QLatin1String(name));
        // The filter sees the memo's keys before the memo does, which is how Ctrl+Enter runs the
        // text instead of editing it.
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
    Resultado = new QTableWidget(this);
    Resultado->setObjectName(QStringLiteral("Resultado"));
    Resultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Resultado->verticalHeader()->hide();
    // The grid stays hidden until execute has a first result set to put in it.
    Resultado->hide();
    layout->addWidget(Resultado, 3);
    auto* buttons = new QHBoxLayout;
    Executar = new QPushButton(QStringLiteral("&Executar"), this);
    Executar->setObjectName(QStringLiteral("Executar"));
    Executar->setToolTip(QStringLiteral("Executar Comando Sql (Ctrl + Enter)"));
    Esc = new QPushButton(QStringLiteral("Esc"), this);
    Esc->setObjectName(QStringLiteral("Esc"));
    // Without this, Enter could press a button of the dialog by itself.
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

TFormSql* TFormSql::Mostra(shell::HubContext& hub, QWidget* parent)
{
    // Set by openSingle only when the factory ran, so a console already open is not shown a second
    // time. The new window is not deleted here: WA_DeleteOnClose frees it when it closes.
    bool created = false;
    TFormSql* console = shell::Screens::openSingle<TFormSql>([&] { return new TFormSql(hub, parent); }, &created);
    if (created)
        console->show();
    return console;
}

void TFormSql::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const int offset = shell::cfg::text(hub_.settings, shell::cfg::Altura).toInt();
        const QRect r = s->availableGeometry();
        // Centres the window in the space below the configured offset. With 1040 available, an
        // offset of 100 and a height of 480, the top is (1040 - 100 - 480) / 2 + 100 = 330.
        move((r.width() - width()) / 2, (r.height() - offset - height()) / 2 + offset);
    }
    MemoRede->clear();
    MemoLocal->clear();
    MemoTmp->clear();
    // A machine of type UNICO gets no network tab; the focus then starts in the local memo, as tab
    // 0 cannot be seen.
    if (shell::cfg::get(hub_.settings, shell::cfg::TipoMicro).toUpper() == QLatin1String("UNICO")) {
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
        // Plain Enter is swallowed as well, so it types no line break. Only with Ctrl does it run
        // the statement.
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
    // Logged before the empty test and before the run, so the entry exists even if the statement
    // fails or never returns.
    hub_.auditLog().WriteAuditLog(QStringLiteral("Comando Sql"), tag + text);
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
    execute(hub_.ZivaraRede, QStringLiteral("(Rede)"), statement);
}

void TFormSql::ExecutaSqlLocalX(const QString& statement)
{
    execute(hub_.ZivaraLocal, QStringLiteral("(Local)"), statement);
}

void TFormSql::ExecutaSqlTmpX(const QString& statement)
{
    execute(hub_.Tmp, QStringLiteral("(Tmp)"), statement);
}

void TFormSql::execute(db::Connection& connection, const QString& prefix, const QString& statement)
{
    QString error;
    // The -1 also tells the history line apart: a SELECT with no rows has a count of 0 and still
    // prints "0 registro(s)", while an UPDATE prints no count.
    qint64 count = -1;  // rows of a result, -1 when the statement gave none
    Session* session = sessionFor(connection, error);
    if (session) {
        db::Connection& c = session->connection;
        if (!c.runQuery(statement)) {
            error = c.lastErrorText();
        } else {
            MYSQL* m = c.handle();
            // mysql_store_result brings the whole result to the client, which is why
            // mysql_num_rows is exact here. It returns null both for a statement without rows and
            // for a failed read; the mysql_field_count test below separates the two.
            if (MYSQL_RES* result = mysql_store_result(m)) {
                count = qint64(mysql_num_rows(result));
                const unsigned columns = mysql_num_fields(result);
                MYSQL_FIELD* fields = mysql_fetch_fields(result);
                QStringList titles;
                for (unsigned i = 0; i < columns; ++i)
                    titles << QString::fromUtf8(fields[i].name);
                Resultado->clear();
                Resultado->setColumnCount(int(columns));
                Resultado->setHorizontalHeaderLabels(titles);
                // A result of 2500 rows fills 1000 grid rows, and the history still reports 2500.
                Resultado->setRowCount(int(std::min<qint64>(count, kRowsShown)));
                int row = 0;
                while (MYSQL_ROW values = mysql_fetch_row(result)) {
                    if (row >= kRowsShown)
                        break;
                    // The lengths belong to the row just fetched and must be asked for again after
                    // each fetch. They keep a value whole when it contains a zero byte.
                    const unsigned long* lengths = mysql_fetch_lengths(result);
                    for (unsigned i = 0; i < columns; ++i)
                        Resultado->setItem(row, int(i), new QTableWidgetItem(values[i] ? QString::fromUtf8(values[i], qsizetype(lengths[i]))
                                                                                      : QStringLiteral("(null)")));
                    ++row;
                }
                mysql_free_result(result);
                Resultado->resizeColumnsToContents();
                Resultado->show();
            } else if (mysql_field_count(m) != 0) {
                // The statement should have produced columns but no result arrived, so the
                // client's error is recorded and reported as a failure.
                c.recordError();
                error = c.lastErrorText();
            }
            // Further results of the same call are read and discarded. Left pending, they would
            // make the next command on this reused session fail as out of sync.
            while (mysql_next_result(m) == 0)
                if (MYSQL_RES* more = mysql_store_result(m))
                    mysql_free_result(more);
        }
    }
    const bool ok = error.isEmpty();
    QTextCursor end(Historico->document());
    end.movePosition(QTextCursor::End);
    // The first entry uses the block an empty document already has, so the history does not start
    // with a blank line.
    if (!Historico->document()->isEmpty())
        end.insertBlock();
    // Each insertText is given its format explicitly; otherwise the text would take on the bold
    // and colour of the mark that ends the entry before it.
    QTextCharFormat plain;
    end.insertText(prefix, plain);
    QTextCharFormat mark;
    mark.setFontWeight(QFont::Bold);
    if (!ok) {
        hub_.auditLog().WriteAuditLog(QStringLiteral("Comando Sql"), error);
        end.insertText(error, plain);
        mark.setForeground(Qt::red);
        end.insertText(QStringLiteral(" [ erro ]"), mark);
        ui::ShowMessageBox(error, QStringLiteral("Atenção !!!"), QStringLiteral("OK"), 0, ui::clRed);
        return;
    }
    end.insertText(statement, plain);
    mark.setForeground(Qt::blue);
    end.insertText(QStringLiteral(" [ok]"), mark);
    if (count >= 0)
        end.insertText(QStringLiteral(" ") + QString::number(count) + QStringLiteral(" registro(s)"), plain);
}

} // namespace admin::internal
