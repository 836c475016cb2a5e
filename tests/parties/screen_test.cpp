// The customer register driven as a user would: opened by name, rows typed
// in its grid and fields, the toolbar clicked.
#include "parties_fixture.h"
#include "boxanswers.h"
#include "dropdowncases.h"
#include "parties/parties_api.h"
#include "shell/menu/screens.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/quietabort.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "shell/dialogs/cursomenu.h"
#include "platform/ui/querygridmodel.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/schemaengine.h"
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <memory>

namespace parties_test {

// Drives the customer screen as its user does and then looks at the stored row, the audit table,
// the window and the boxes. A test inserts customers, builds TGerCliente, calls prepare with a
// name or with blanks, shows it, and types or clicks. Questions are answered in one of two ways,
// both set before the action that asks: MessageBoxScript answers without a real box, with texts()
// listing what was shown, and BoxAnswers answers real boxes where focus and the event loop matter.
// Settings are read when the screen is built, so options come before the constructor.
class Register : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        // With S a customer without a company is refused at the save, and the customers made here
        // have none.
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
    }
    // The screen made under a module name, which is read when it is built.
    static std::unique_ptr<TGerCliente> underModule(const QString& module)
    {
        // The setting is changed only while the constructor runs and is put back at once, so the
        // rest of the test sees the module it started with.
        const QString before = hub().setting(u"NomeModulo"_s);
        hub().setSetting(u"NomeModulo"_s, module);
        auto s = std::make_unique<TGerCliente>(hub());
        hub().setSetting(u"NomeModulo"_s, before);
        return s;
    }
    // Reads what the grid shows, row by row, which is what a test of order or of refreshing needs;
    // the table itself could already be right while the grid is not.
    static QStringList column(const ui::QueryGridModel* model, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->text(r, model->columnOf(field));
        return out;
    }
    // The same in the customer grid, on the current customer.
    static void typeCell(TGerCliente& s, const QString& field, const QString& text)
    {
        // recNo counts from 1 and the model's rows from 0.
        typeInGrid(s.DbgCliente, s.model, s.Cliente.recNo() - 1, field, text);
    }
    // Types into a field of a page and leaves it with Enter.
    static void typeField(TGerCliente& s, const QString& field, const QString& text)
    {
        // The fields are kept under their lower-case names. An unknown one ends only this helper,
        // and the test goes on to its next line.
        QLineEdit* e = s.edits.value(field.toLower());
        ASSERT_TRUE(e);
        // A field on a page that is not open can't take the focus, so its page is brought forward
        // first.
        s.Paginas->setCurrentWidget(e->parentWidget());
        e->setFocus();
        // With the old text selected the typing replaces it; otherwise it would be mixed with what
        // the field held.
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    static QString audit(const QString& operation)
    {
        // The matching details are joined into one string, so a test can count how often a
        // sentence was written over all the entries.
        return rows(u"select detalhe from `%1`."_s + hub().auditLog().auditTableName() + u" where operacao='"_s + operation + u"'"_s).join(u"|"_s);
    }
};

TEST_F(Register, AnUnknownNameIsCreatedAndHandedBackOnSave)
{
    // Three nameless rows: blank, null and "0". Opening the screen clears them away, which the
    // count of 0 right after prepare shows.
    exec(u"insert into `%1`.cliente (fantasia) values (''),(null),('0')"_s);
    TGerCliente s(hub());
    // The name is unknown, so the screen starts a new customer with it, and with the company and
    // telephone given as the other two arguments.
    s.prepare(u"JOSE"_s, u"LOJA"_s, u"3333-4444"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.cliente"_s), u"0"_s);
    EXPECT_EQ(s.windowTitle(), u"Inclusão de Clientes"_s);
    EXPECT_EQ(s.Cliente.textOf(u"TIPOCLI"_s), u"BOM"_s);
    EXPECT_EQ(s.Cliente.textOf(u"NOME"_s), u"JOSE"_s);
    s.show();
    // Opened for one name, the screen closes itself after the save and leaves the name in the
    // NomeCliente setting, where the caller picks it up.
    s.Salvar->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u"\n"_s).toStdString();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(hub().setting(u"NomeCliente"_s), u"JOSE"_s);
    EXPECT_EQ(rows(u"select concat(fantasia,'|',empresa,'|',foneresidencial,'|',tipocli) from `%1`.cliente"_s),
              QStringList{u"JOSE|LOJA|3333-4444|BOM"_s});

    // A known name lists that customer alone.
    customer(u"ANA"_s);
    TGerCliente known(hub());
    known.prepare(u"ANA"_s, {}, {});
    // The title tells the two ways of opening apart, and the record count shows that the list is
    // limited to the known customer.
    EXPECT_EQ(known.windowTitle(), u" Edição de Cliente Específico"_s);
    EXPECT_EQ(known.Cliente.recordCount(), 1);
}

// Closing the register mid-edit asks before the edit is dropped: "Não"
// drops it and closes, "Sim" saves it first.
TEST_F(Register, ClosingMidEditAsksBeforeDroppingTheEdit)
{
    customer(u"ANA"_s);
    // The order matters, since both rounds use the same row: NAO comes first and must leave the
    // fax empty, then SIM writes it.
    for (const char* answer : {"NAO", "SIM"}) {
        SCOPED_TRACE(answer);
        TGerCliente s(hub());
        s.prepare({}, {}, {});
        s.show();
        // The first answer lets the edit begin and the second is for the question asked on
        // closing.
        testing_support::BoxAnswers boxes{"SIM", answer};
        typeField(s, u"FAX"_s, QString::fromLatin1(answer));
        ASSERT_EQ(s.Cliente.state(), db::DatasetState::Edit);
        s.Saida->click();
        EXPECT_FALSE(s.isVisible());
        EXPECT_EQ(boxes.texts.value(1), u"JOAO, Deseja Gravar as Alterações ?"_s);
        // The comparison goes through QByteArray so that the texts are compared and not the
        // addresses of two literals.
        EXPECT_EQ(value(u"select ifnull(fax,'') from `%1`.cliente"_s), answer == QByteArray("SIM") ? u"SIM"_s : QString());
    }
}

TEST_F(Register, ARenameReachesTheTablesThatFollowTheCustomerInOneWrite)
{
    customer(u"ANA"_s);
    // A branch that names ANA as its head office, so the rename must also reach other rows of the
    // customer table itself.
    customer(u"FILIAL"_s, u",matriz"_s, u",'ANA'"_s);
    // One row for each of seven kinds, all with the same name, so the list after the rename shows
    // exactly which kinds follow it.
    exec(u"insert into `%1`.recpag (cliente,tipo) values ('ANA','1'),('ANA','2'),('ANA','3'),('ANA','4'),('ANA','5'),('ANA','6'),('ANA','8')"_s);
    exec(u"insert into `%1`.venda (cliente,tipo) values ('ANA','1'),('ANA','2'),('ANA','9'),('ANA','4'),('ANA','8')"_s);
    exec(u"insert into `%1`.movihst (cliente,tipo) values ('ANA','1'),('ANA','2'),('ANA','9'),('ANA','4'),('ANA','8')"_s);
    exec(u"insert into `%1`.contat (fantasia,contato,msg) values ('ANA','JOAO','N')"_s);
    exec(u"insert into `%1`.segunda (paciente) values ('ANA')"_s);

    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    ASSERT_EQ(s.Cliente.textOf(u"FANTASIA"_s), u"ANA"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);  // begin the edit
    typeCell(s, u"FANTASIA"_s, u"bia"_s);
    s.Salvar->click();
    // The rename asks nothing of its own: the one box is the question that begins the edit.
    EXPECT_EQ(texts(), QStringList{u"JOAO, Deseja Realmente alterar este Arquivo ?"_s});
    EXPECT_EQ(s.Status->text(), u"Gravado"_s);
    // In this table kinds 2, 4 and 8 follow the customer, while 1, 3, 5 and 6 keep the old name.
    EXPECT_EQ(rows(u"select concat(tipo,cliente) from `%1`.recpag order by tipo"_s),
              (QStringList{u"1ANA"_s, u"2BIA"_s, u"3ANA"_s, u"4BIA"_s, u"5ANA"_s, u"6ANA"_s, u"8BIA"_s}));
    // Here it is the other way round for the shared numbers: kind 1 follows and 2, 4, 8 and 9
    // stay. The same number must not be treated alike in the two groups of tables.
    for (const QString& table : {u"venda"_s, u"movihst"_s}) {
        QStringList kinds = rows(u"select concat(tipo,cliente) from `%1`."_s + table);
        kinds.sort();
        EXPECT_EQ(kinds, (QStringList{u"1BIA"_s, u"2ANA"_s, u"4ANA"_s, u"8ANA"_s, u"9ANA"_s})) << qPrintable(table);
    }
    EXPECT_EQ(value(u"select fantasia from `%1`.contat"_s), u"BIA"_s);
    EXPECT_EQ(value(u"select matriz from `%1`.cliente where fantasia='FILIAL'"_s), u"BIA"_s);
    EXPECT_EQ(value(u"select paciente from `%1`.segunda"_s), u"BIA"_s);
    // Written once, however many tables the rename went through.
    EXPECT_EQ(audit(u"Alteração Cliente"_s).count(u"Alterado Nome Fantasia de [ANA] para [BIA] !!!!"_s), 1);

    // Blanks around the same name change nothing else.
    exec(u"update `%1`.recpag set cliente='BIA' where tipo='1'"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);
    // The name with blanks around it comes out as the one already stored, so it is no rename.
    typeCell(s, u"FANTASIA"_s, u" BIA "_s);
    s.Salvar->click();
    // Four rows: 2, 4 and 8 from the rename and 1 set by hand just before. The count is the same
    // as before this save.
    EXPECT_EQ(value(u"select count(*) from `%1`.recpag where cliente='BIA'"_s), u"4"_s);

    // A statement of the cascade that fails takes the row back too.
    ASSERT_TRUE(exec(u"create trigger `%1`.falha before update on `%1`.contat for each row "
                     "signal sqlstate '45000' set message_text='falha forçada'"_s));
    // Cleared so that the two texts expected below are those of the failing save alone: the
    // question and the server's error.
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    typeCell(s, u"FANTASIA"_s, u"CIDA"_s);
    s.Salvar->click();
    ASSERT_EQ(texts().size(), 2) << texts().join(u"\n"_s).toStdString();
    EXPECT_TRUE(texts()[1].contains(u"falha forçada"_s));
    // The customer's row and the tables that follow it are written as a whole. The trigger fails
    // on contat, and neither the customer nor recpag keeps the new name.
    EXPECT_EQ(value(u"select count(*) from `%1`.cliente where fantasia='BIA'"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.recpag where cliente='CIDA'"_s), u"0"_s);
    // The screen goes back with the server; left on CIDA, it would show a name that no table has.
    EXPECT_EQ(s.Cliente.textOf(u"FANTASIA"_s), u"BIA"_s);
}

// The question of a change typed in the list is asked by a real box, once
// the grid has closed its editor: the user's answer is kept and nothing
// the box's own event loop does meets the editor.
TEST_F(Register, AChangeTypedInTheListIsAskedOnceAndKept)
{
    customer(u"ANA"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    // The window has to be the active one, because real boxes and the grid's editor pass the focus
    // between them.
    activate(&s);
    testing_support::BoxAnswers boxes{"SIM"};
    const QModelIndex cell = s.model->index(0, s.model->columnOf(u"FANTASIA"_s));
    s.DbgCliente->setCurrentIndex(cell);
    const QPoint centre = s.DbgCliente->visualRect(cell).center();
    // A double click: its first press, then the double click itself.
    QTest::mouseClick(s.DbgCliente->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(s.DbgCliente->viewport(), Qt::LeftButton, {}, centre);
    // The grid opens its editor as a child of the viewport, so finding one there proves that the
    // double click began the typing.
    auto* editor = s.DbgCliente->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, u"bia"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The question is held back in a queued call until the editor has closed. Without delivering
    // that call here, the test would look before anything was asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Deseja Realmente alterar este Arquivo ?"_s});
    EXPECT_EQ(s.Cliente.textOf(u"FANTASIA"_s), u"BIA"_s);
    s.Salvar->click();
    EXPECT_EQ(value(u"select fantasia from `%1`.cliente"_s), u"BIA"_s);
    // At no moment were two boxes open together, and none was opened over a cell still being
    // edited.
    EXPECT_EQ(boxes.mostOpen, 1);
    EXPECT_EQ(boxes.metOpenEditor, 0);
}

// A field's rule runs once per change: Enter, the focus-out its own box
// causes and the box's return ask nothing twice, and a refused code is
// refused once.
TEST_F(Register, AFieldsQuestionAndRefusalComeOncePerChange)
{
    // ANA holds the code that BIA will be given further down, and BIA's own differs from it.
    customer(u"ANA"_s, u",codigo"_s, u",'0000000007'"_s);
    customer(u"BIA"_s, u",codigo"_s, u",'0000000008'"_s);
    TGerCliente s(hub());
    // Opened by name, the list holds BIA alone, so there is no row to choose first.
    s.prepare(u"BIA"_s, {}, {});
    activate(&s);
    testing_support::BoxAnswers boxes{"SIM"};
    typeField(s, u"FONERESIDENCIAL"_s, u"3333-4444"_s);
    // Lets whatever is still waiting in the queue run, so that a second question would have come
    // by the time the texts are compared.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Deseja Realmente alterar este Arquivo ?"_s});
    EXPECT_EQ(boxes.mostOpen, 1);
    EXPECT_EQ(s.Cliente.textOf(u"FONERESIDENCIAL"_s), u"3333-4444"_s);

    boxes.texts.clear();
    // "7" is filled up to 0000000007, which is ANA's. No answer is needed: the row is already in
    // edit, and a refusal asks nothing.
    typeField(s, u"CODIGO"_s, u"7"_s);
    QCoreApplication::sendPostedEvents();
    // Moves the focus by hand, since leaving the field is what could run its rule a second time.
    s.Salvar->setFocus();
    EXPECT_EQ(boxes.texts, QStringList{u"Código já Cadastrado !!!"_s});
}

// Salvar takes no focus: a value typed and not left yet is saved all the
// same, from a field and from a cell of the list.
TEST_F(Register, SalvarTakesWhatIsBeingTyped)
{
    customer(u"ANA"_s);
    TGerCliente s(hub());
    s.prepare(u"ANA"_s, {}, {});
    activate(&s);
    testing_support::BoxAnswers boxes{"SIM"};
    QLineEdit* phone = s.edits.value(u"foneresidencial"_s);
    s.Paginas->setCurrentWidget(phone->parentWidget());
    phone->setFocus();
    // No Enter and no Tab: the text is still only in the field when the button is pressed.
    QTest::keyClicks(phone, u"3333-4444"_s);
    // A true mouse press, not click(), because the point is that the press leaves the focus where
    // it was.
    QTest::mouseClick(s.Salvar, Qt::LeftButton);
    EXPECT_EQ(value(u"select foneresidencial from `%1`.cliente"_s), u"3333-4444"_s);

    const QModelIndex cell = s.model->index(0, s.model->columnOf(u"FANTASIA"_s));
    s.DbgCliente->setFocus();
    s.DbgCliente->setCurrentIndex(cell);
    // F2 opens the editor on the cell, and this time it stays open until the save.
    QTest::keyClick(s.DbgCliente, Qt::Key_F2);
    auto* editor = s.DbgCliente->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, u"ANITA"_s);
    // The save above ended the first edit, so the new change asks again and needs its own answer.
    boxes.queue("SIM");
    QTest::mouseClick(s.Salvar, Qt::LeftButton);
    EXPECT_EQ(value(u"select fantasia from `%1`.cliente"_s), u"ANITA"_s);
    // The question came only after the save had closed the cell's editor.
    EXPECT_EQ(boxes.metOpenEditor, 0);
}

TEST_F(Register, ACustomerInUseOrWithContactsIsNotDeleted)
{
    customer(u"ANA"_s);
    customer(u"BIA"_s);
    customer(u"CIDA"_s);
    customer(u"DORA"_s);
    // ANA is kept by a sale and two accounts, BIA by a contact, DORA by the service order below;
    // CIDA has nothing.
    exec(u"insert into `%1`.venda (cliente,tipo) values ('ANA','1')"_s);
    exec(u"insert into `%1`.recpag (cliente,tipo) values ('ANA','2'),('ANA','1')"_s);
    exec(u"insert into `%1`.contat (fantasia,contato,msg) values ('BIA','JOAO','N')"_s);
    // A service order or quote of hers alone keeps her too.
    exec(u"insert into `%1`.os (cliente,tipo) values ('DORA','0')"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    // The list stands on its first row, ANA, after opening.
    s.Excluir->click();
    // The rows are taken by position in name order: 1 is BIA, 2 is CIDA and 3 is DORA. CIDA is
    // deleted last, since her going would move DORA up to row 2.
    s.DbgCliente->setCurrentIndex(s.model->index(1, 1));
    s.Excluir->click();
    s.DbgCliente->setCurrentIndex(s.model->index(3, 1));
    s.Excluir->click();
    // Each refusal has its own reason. ANA's names the stock movement first and then the accounts,
    // in a single box.
    EXPECT_EQ(texts(), (QStringList{u"Impossível Excluir. Registro Usado em Movimentação de Estoque(Contas a Receber)(Contas a Pagar) !!!"_s,
                                    u"JOAO, Exclua Primeiro o Arquivo de Contatos !!!"_s,
                                    u"Impossível Excluir. Registro Usado em (Ordens de Serviço e Orçamentos) !!!"_s}));
    s.DbgCliente->setCurrentIndex(s.model->index(2, 1));
    s.Excluir->click();
    EXPECT_EQ(rows(u"select fantasia from `%1`.cliente order by fantasia"_s), (QStringList{u"ANA"_s, u"BIA"_s, u"DORA"_s}));
}

TEST_F(Register, AHundredCustomersAreListedUntilAFilterOrCancelAsksForMore)
{
    // Customer 12 becomes C012 with the code 0000000012: the name is filled to three digits and
    // the code to ten.
    QStringList values;
    for (int i = 1; i <= 150; ++i)
        values << u"('C%1','C%1','%2')"_s.arg(i, 3, 10, QLatin1Char('0')).arg(i, 10, 10, QLatin1Char('0'));
    exec(u"insert into `%1`.cliente (fantasia,nome,codigo) values "_s + values.join(u","_s));
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    // The title counts all the customers while the grid holds the first hundred only.
    EXPECT_EQ(s.windowTitle(), u"150 Cliente(s) Mostrado apenas 100 - Use Filtro"_s);
    EXPECT_EQ(s.model->rowCount(), 100);
    // Rows of an even number are light blue.
    EXPECT_FALSE(s.model->data(s.model->index(0, 1), Qt::BackgroundRole).isValid());
    EXPECT_EQ(s.model->data(s.model->index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(223, 239, 255));

    // The same button opens the panel; the filter is applied only by the panel's own button
    // further down.
    s.Filtro->click();
    ASSERT_TRUE(s.PnFiltro->isVisible());
    // The health plan is filtered by in the dental clinic only.
    EXPECT_FALSE(s.filterEdits.value(u"FtPlanoSaude"_s)->isVisible());
    // Each range on one line, its start on the left.
    for (const auto& [from, to] : {std::pair{u"FtAniversarioInicio"_s, u"FtAniversarioFim"_s},
                                   std::pair{u"FtDesdeInicio"_s, u"FtDesdeFim"_s}}) {
        // Same top means the same line, and the start's right edge must lie before the end's left
        // edge, so the two boxes can't overlap.
        const QRect start = s.filterEdits.value(from)->geometry(), end = s.filterEdits.value(to)->geometry();
        EXPECT_EQ(start.top(), end.top()) << qPrintable(from);
        EXPECT_LT(start.right(), end.left()) << qPrintable(from);
    }
    QLineEdit* code = s.filterEdits.value(u"FtCodigo"_s);
    code->setFocus();
    // Codes are matched by their end: 0000000012 and 0000000112 both finish in 12, and no other
    // from 1 to 150 does.
    QTest::keyClicks(code, u"12"_s);
    s.findChild<QPushButton*>(u"BtFiltrar"_s)->click();
    EXPECT_FALSE(s.PnFiltro->isVisible());
    EXPECT_TRUE(s.FiltroAtivo->isVisibleTo(&s));
    QStringList found;
    // Column 1 is where the trade name is shown.
    for (int r = 0; r < s.model->rowCount(); ++r)
        found << s.model->text(r, 1);
    EXPECT_EQ(found, (QStringList{u"C012"_s, u"C112"_s}));
    EXPECT_EQ(s.windowTitle(), u"2 Cliente(s)"_s);

    s.FiltroAtivo->click();
    // Cancelling from the panel loads all 150, without the limit of a hundred that held when the
    // screen was opened.
    s.findChild<QPushButton*>(u"BtFiltroCancelar"_s)->click();
    EXPECT_EQ(s.model->rowCount(), 150);
    EXPECT_EQ(s.windowTitle(), u"150 Cliente(s)"_s);
    testing_support::keepPicture(&s, u"gercliente.png"_s);

    // Incluir leaves the keys to the new customer's name, and the customer
    // saved is counted at once.
    QApplication::setActiveWindow(&s);
    // The keys below go to the window and not to a chosen widget, so the window must be active and
    // hold the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    // Remembered to show that the new customer's line does not take the place of the first one or
    // overwrite its name.
    const QString first = s.model->text(0, 1);
    s.Incluir->click();
    // Sent to the window's handle, so the letters land wherever the focus really is. If Incluir
    // left it on the button, the name would not be typed.
    for (const char key : {'N', 'O', 'V', 'O'})
        QTest::keyClick(s.windowHandle(), key);
    QTest::keyClick(s.windowHandle(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(s.Cliente.textOf(u"FANTASIA"_s), u"NOVO"_s);
    EXPECT_EQ(s.model->text(0, 1), first);
    s.Salvar->click();
    EXPECT_EQ(s.Status->text(), u"Gravado"_s) << texts().join(u"\n"_s).toStdString();
    // Counted without opening the screen again or touching the filter.
    EXPECT_EQ(s.windowTitle(), u"151 Cliente(s)"_s);
}

// The customer's code is shown with its caption to whoever may see it,
// whichever page is open when the list is loaded (the restaurant's own
// first page included).
TEST_F(Register, TheCodeKeepsItsCaptionWhicheverPageIsOpen)
{
    // Tables the restaurant's first page needs for its lists; they are made ready even though one
    // case alone uses that page.
    hub().schema().RebuildTable(u"tipocli"_s, false);
    hub().schema().RebuildTable(u"formapag"_s, false);
    // The restaurant changes which page comes first, not who may see the code, so the last check
    // follows the right alone.
    const struct {
        bool right;
        bool restaurant;
    } cases[] = {{true, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "right " << c.right << " restaurant " << c.restaurant);
        // The two lists live on the hub and keep what the case before put in, so both entries are
        // taken out before they are added anew.
        hub().ListaDireitos.removeAll(u"aeiclientevercodigo"_s);
        hub().ListaConfigRede.removeAll(u"zivarafiscalvisivelruzavir"_s);
        if (c.right)
            hub().ListaDireitos << u"aeiclientevercodigo"_s;
        if (c.restaurant)
            hub().ListaConfigRede << u"zivarafiscalvisivelruzavir"_s;
        TGerCliente s(hub());
        s.show();
        // Another page is opened before the list is loaded. The field's visibility must not be
        // settled by whether its page happened to be in front at that moment.
        s.Paginas->setCurrentIndex(1);
        s.prepare({}, {}, {});
        QLineEdit* code = s.edits.value(u"codigo"_s);
        // isVisible is false for anything on a closed page, so the field's own page has to be open
        // for the two checks to mean something.
        s.Paginas->setCurrentWidget(code->parentWidget());
        EXPECT_EQ(code->isVisible(), c.right);
        // Field and caption must agree: a caption left without its field, or the reverse, fails
        // one of the two lines.
        EXPECT_EQ(s.findChild<QLabel*>(u"Lbcodigo"_s)->isVisible(), c.right);
        if (c.right && !c.restaurant)
            testing_support::keepPicture(&s, u"gercliente-codigo.png"_s);
    }
    // The option would give later tests the restaurant's page, so it is taken away again.
    hub().ListaConfigRede.removeAll(u"zivarafiscalvisivelruzavir"_s);
}

TEST_F(Register, AKnownPostalCodeFillsTheAddressAndAddsItsDistrictOnce)
{
    exec(u"insert into `%1`.cep (cep,bairro,tipologradouro,logradouro,uf,cidade) values "
         "('01310-100','BELA VISTA','AVENIDA','PAULISTA','SP','SAO PAULO')"_s);
    // The country is left blank on both, which lets the test see the fill write BRASIL.
    customer(u"ANA"_s, u",pais"_s, u",''"_s);
    customer(u"BIA"_s, u",pais"_s, u",''"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    ui::MessageBoxScript::queue(u"SIM"_s);
    // A single answer is queued, since ANA has no address that would need a question before being
    // replaced.
    typeField(s, u"CEP"_s, u"01310-100"_s);
    s.Salvar->click();
    // concat_ws leaves out null columns, so a part the fill missed would shorten the line and be
    // noticed.
    EXPECT_EQ(rows(u"select concat_ws('|',endereco,bairro,logradouro,uf,cidade,pais) from `%1`.cliente where fantasia='ANA'"_s),
              QStringList{u"PAULISTA|BELA VISTA|AVENIDA|SP|SAO PAULO|BRASIL"_s});
    s.DbgCliente->setCurrentIndex(s.model->index(1, 1));
    ui::MessageBoxScript::queue(u"SIM"_s);
    // The same code for the second customer: her address is filled like the first one's, but the
    // district and the kind of street are already in their tables.
    typeField(s, u"CEP"_s, u"01310-100"_s);
    s.Salvar->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.bairro where bairro='BELA VISTA'"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.logradouro where logradouro='AVENIDA'"_s), u"1"_s);

    // A wrong due day keeps the row unsaved on its page.
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    typeField(s, u"VENCIMENTO"_s, u"32"_s);
    // The refusal brings the field's page to the front, so the user sees what must be mended.
    EXPECT_EQ(s.Paginas->tabText(s.Paginas->currentIndex()), u"Condições Comerciais"_s);
    // The question that begins the edit and the refusal of 32, which is above the last day
    // allowed.
    EXPECT_EQ(texts().size(), 2);
    // The save is tried all the same, and the column below is still empty: a refused value doesn't
    // slip through when the field is left alone.
    s.Salvar->click();
    EXPECT_EQ(value(u"select coalesce(vencimento,'') from `%1`.cliente where fantasia='BIA'"_s), QString());
}

// Every field of every page of a new customer reaches its row, as typed
// (dates and amounts as the server stores them).
TEST_F(Register, ANewCustomerKeepsEveryFieldOfEveryPage)
{
    exec(u"insert into `%1`.cep (cep,bairro,tipologradouro,logradouro,uf,cidade) values "
         "('01310-100','BELA VISTA','AVENIDA','PAULISTA','SP','SAO PAULO')"_s);
    // What the list-only fields offer: a name they do not list is refused.
    for (const char* t : {"ciente", "indica", "estado"})
        hub().schema().RebuildTable(QLatin1String(t), false);
    exec(u"insert into `%1`.vendedor (nome,tipo) values ('BETO','VENDEDOR')"_s);
    exec(u"insert into `%1`.ciente (descricao) values ('RADIO')"_s);
    exec(u"insert into `%1`.estado (codigo,descricao) values ('SP','SAO PAULO')"_s);
    exec(u"insert into `%1`.indica (indicacao) values ('AMIGO')"_s);
    // The head office has to be an existing customer, as the field matriz below names it.
    customer(u"MATRIZ"_s);
    // The third column is filled only where the answer differs from the typing, as with dates: a
    // date column selected by itself comes back with two digits of the year. The postal code
    // stands before the address in the list because its fill writes the address; typed later, it
    // would meet PAULISTA, 900 already there.
    const struct {
        const char16_t* field;
        const char16_t* typed;
        const char16_t* stored;  // null: as typed
    } cases[] = {
        // Dados Complementares
        {u"TIPOCLI", u"BOM", nullptr}, {u"VENDEDOR", u"BETO", nullptr}, {u"FONERESIDENCIAL", u"3333-1111", nullptr},
        {u"FONECOMERCIAL", u"3333-2222", nullptr}, {u"FAX", u"3333-3333", nullptr},
        {u"NASCIMENTO", u"03/04/1990", u"03/04/90"}, {u"CPF", u"111.444.777-35", nullptr}, {u"IDENTIDADE", u"12345678", nullptr},
        {u"CGC", u"11.222.333/0001-81", nullptr}, {u"INSCRICAOESTADUAL", u"ISENTO", nullptr},
        {u"INSCRICAOMUNICIPAL", u"998877", nullptr}, {u"EXTRA1", u"X1", nullptr},
        {u"EXTRA2", u"X2", nullptr}, {u"ciente", u"RADIO", nullptr}, {u"mae", u"MARIA", nullptr},
        {u"ZONA", u"NORTE", nullptr}, {u"pai", u"JOSE", nullptr},
        // Endereço: the postal code first, which fills the address
        {u"CEP", u"01310-100", nullptr}, {u"ENDERECO", u"PAULISTA, 900", nullptr}, {u"numero", u"900", nullptr},
        {u"REFERENCIA", u"PERTO DO METRO", nullptr}, {u"EMAIL", u"ana@loja.com.br", nullptr},
        {u"ENDERECOCOB", u"RUA B, 1", nullptr}, {u"BAIRROCOB", u"VILA", nullptr}, {u"CIDADECOB", u"JUNDIAI", nullptr},
        {u"UFCOB", u"SP", nullptr}, {u"CEPCOB", u"13200-000", nullptr}, {u"COMPLEMENTOCOBRANCA", u"FUNDOS", nullptr},
        {u"matriz", u"MATRIZ", nullptr}, {u"FONECOBRANCA", u"3333-4444", nullptr},
        // Condições Comerciais
        {u"MULTA", u"2,5", nullptr}, {u"JUROS", u"0,3", nullptr}, {u"LIMITECREDITO", u"1500", nullptr},
        {u"VENCIMENTO", u"10", nullptr}, {u"CLIENTEDESDE", u"01/02/2020", u"01/02/20"}, {u"diasbloqueio", u"5", nullptr},
        {u"diasjuros", u"3", nullptr}, {u"civil", u"CASADO", nullptr}, {u"INDICACAO", u"AMIGO", nullptr},
        {u"agencia", u"1234", nullptr}, {u"conta", u"5678-9", nullptr}, {u"FORMAPAGAMENTO", u"DINHEIRO", nullptr},
        // Análise de Crédito
        {u"SALARIOBRUTO", u"3000", nullptr}, {u"SALARIOLIQUIDO", u"2500", nullptr}, {u"EMPRESATRABALHO", u"ACME", nullptr},
        {u"PROFISSAO", u"PEDREIRO", nullptr}, {u"DATAADMISSAO", u"05/06/2015", u"05/06/15"},
        {u"ENDERECOCOMERCIAL", u"RUA C, 3", nullptr}, {u"BAIRROCOMERCIAL", u"CENTRO", nullptr},
        {u"CIDADECOMERCIAL", u"CAMPINAS", nullptr}, {u"COMPLEMENTOCOMERCIAL", u"SALA 2", nullptr},
        {u"CEPCOMERCIAL", u"13000-000", nullptr},
        // The note, typed last: the toolbar's button takes no focus, so the
        // field is never left before the save.
        {u"HISTORICO", u"PAGA EM DIA", nullptr},
    };
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    s.Incluir->click();
    // The name goes in through the grid; the remaining fields are typed on their pages.
    typeCell(s, u"FANTASIA"_s, u"NOVA"_s);
    // Each field is left with Tab (Enter on the last one would save).
    const auto type = [&](const QString& field, const QString& text) {
        QLineEdit* e = s.edits.value(field.toLower());
        ASSERT_TRUE(e) << qPrintable(field);
        s.Paginas->setCurrentWidget(e->parentWidget());
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    };
    for (const auto& c : cases) {
        // The last case, the note, is skipped here and typed right before the save, so it is the
        // one field that was not left.
        if (&c != &cases[std::size(cases) - 1]) {
            type(QString::fromUtf16(c.field), QString::fromUtf16(c.typed));
            // The key is sent to whoever holds the focus, because some fields open a list that
            // takes it from them.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    }
    s.Paginas->setCurrentWidget(s.CbPreco->parentWidget());
    s.CbPreco->setCurrentIndex(2);
    // Setting the index in code does not send activated, which Qt keeps for a choice by the user,
    // so the signal is sent by hand.
    emit s.CbPreco->activated(2);
    // The additional salespeople are kept in a memo of several lines, which isn't among the line
    // edits the helper looks through.
    auto* extra = qobject_cast<QPlainTextEdit*>(s.boundControls.value(u"vendedoradicional"_s));
    ASSERT_TRUE(extra);
    extra->setFocus();
    QTest::keyClicks(extra, u"BETO"_s);
    QTest::keyClick(extra, Qt::Key_Tab);
    type(u"HISTORICO"_s, u"PAGA EM DIA"_s);
    s.Salvar->click();
    // No box at all: a new customer asks no question before the edit, and no field was refused on
    // the way.
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u"\n"_s).toStdString();
    EXPECT_EQ(s.Status->text(), u"Gravado"_s);

    for (const auto& c : cases) {
        const QString field = QString::fromUtf16(c.field);
        // One select for each column, so a failure names the field that was lost instead of
        // showing one long line that differs.
        EXPECT_EQ(value(u"select "_s + field + u" from `%1`.cliente where fantasia='NOVA'"_s),
                  QString::fromUtf16(c.stored ? c.stored : c.typed))
            << qPrintable(field);
    }
    // The three columns the table of cases leaves out: the name that followed the trade name, the
    // price level 2 and the memo.
    EXPECT_EQ(rows(u"select concat_ws('|',nome,preco,vendedoradicional) from `%1`.cliente where fantasia='NOVA'"_s),
              QStringList{u"NOVA|2|BETO"_s});
}

// A date typed with two digits of the year is of its century: a birthday
// of 1990, not of 2090, and a date of this century stays in it.
TEST_F(Register, ATwoDigitYearIsReadInItsCentury)
{
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    s.Incluir->click();
    typeCell(s, u"FANTASIA"_s, u"NOVA"_s);
    // 90 must become 1990 and 20 must become 2020, so the century can't be one fixed number put
    // before the two digits.
    for (const auto& [field, typed] : {std::pair{u"nascimento"_s, u"03/04/90"_s}, std::pair{u"clientedesde"_s, u"01/02/20"_s}}) {
        QLineEdit* e = s.edits.value(field);
        ASSERT_TRUE(e) << qPrintable(field);
        s.Paginas->setCurrentWidget(e->parentWidget());
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, typed);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    s.Salvar->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u"\n"_s).toStdString();
    // Joined by concat, the dates are written by the server with the whole year. Read alone they
    // would show two digits, and the century would go untested.
    EXPECT_EQ(value(u"select concat(nascimento,'|',clientedesde) from `%1`.cliente where fantasia='NOVA'"_s),
              u"1990-04-03|2020-02-01"_s);
}

TEST_F(Register, WithoutTheRightToAlterNothingIsEdited)
{
    customer(u"ANA"_s);
    // The list is replaced, which leaves the right to add as the only one.
    hub().ListaDireitos = {u"aeiincluircliente"_s};
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    // Neither printing nor the branch table without their rights.
    EXPECT_FALSE(s.Preview->isVisibleTo(&s));
    EXPECT_FALSE(s.MalaDireta->isVisibleTo(&s));
    EXPECT_FALSE(s.Atividade->isEnabled());
    typeField(s, u"FAX"_s, u"123"_s);
    // One box and no question: the missing right is found before the edit would be offered.
    EXPECT_EQ(texts(), QStringList{u"JOAO Você não tem Direito a Alterar este arquivo, operação Abortarda !!!"_s});
    EXPECT_EQ(s.Cliente.state(), db::DatasetState::Browse);
    // Ctrl+Del in the grid deletes nothing; Ins adds a row.
    QTest::keyClick(s.DbgCliente, Qt::Key_Delete, Qt::ControlModifier);
    // The count is the proof, as a row removed from the grid alone would not be enough to tell.
    EXPECT_EQ(value(u"select count(*) from `%1`.cliente"_s), u"1"_s);
    // Adding has its own right, the one left to this user, so Ins works although nothing may be
    // altered.
    QTest::keyClick(s.DbgCliente, Qt::Key_Insert);
    EXPECT_EQ(s.Cliente.state(), db::DatasetState::Insert);
    EXPECT_EQ(s.Status->text(), u"Inclusão"_s);
}

TEST_F(Register, ACloneCarriesEveryColumnAndWaitsForItsName)
{
    // The program's date, fixed by hand so that the clone's can be told from the original's
    // whatever the day.
    hub().setSetting(u"DataDisplay"_s, u"14/12/2026"_s);
    // The picture is four raw bytes that begin with a zero, which would cut it short if it were
    // copied as text.
    exec(u"insert into `%1`.cliente (fantasia,nome,cpf,codigo,foto,clientedesde) values "
         "('ANA','ANA LTDA','111.444.777-35','0000000007',x'00010203',  '2001-02-03')"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.Clonar->click();
    // Everything is copied but two columns: the name, which is the reserved one, and clientedesde,
    // which takes the program's date in place of 2001-02-03.
    EXPECT_EQ(rows(u"select concat_ws('|',nome,cpf,codigo,hex(foto),clientedesde) from `%1`.cliente where fantasia='"_s
                   + parties::internal::kCloneName + u"'"_s),
              QStringList{u"ANA LTDA|111.444.777-35|0000000007|00010203|2026-12-14"_s});
    EXPECT_EQ(s.Cliente.textOf(u"FANTASIA"_s), parties::internal::kCloneName);

    // A second clone while the first waits for its name moves to it.
    s.CancelarFiltroClick();
    // The whole list is loaded first, for the original to be in it, and the screen is moved back
    // to ANA so that it is her row being cloned again.
    ASSERT_TRUE(s.Cliente.locate(u"FANTASIA"_s, {u"ANA"_s}));
    ui::MessageBoxScript::clear();
    s.Clonar->click();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(u"JOAO, Existe um Clone gerado pendente"_s));
    // The refused clone leaves the user on the pending one, ready for its name; the table still
    // has two rows.
    EXPECT_EQ(s.Cliente.textOf(u"FANTASIA"_s), parties::internal::kCloneName);
    EXPECT_EQ(value(u"select count(*) from `%1`.cliente"_s), u"2"_s);
}

TEST_F(Register, ARightClickShowsTheControlsHelpAndOnCloneTheCourseMenu)
{
    QStringList topics;
    // Stands in for the help screen while the test runs and only notes the topic asked for.
    shell::ScopedOpener help(u"THelpZivara.MontaHelp"_s, [&](const shell::ScreenRequest& r) { topics << r.args.join(u","_s); });
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    // The event is sent straight to the widget, with its position also given in screen
    // coordinates, as a menu would be placed by those.
    const auto rightClick = [](QWidget* w) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &click);
    };
    rightClick(s.Incluir);
    rightClick(&s);
    // A button asks for help under its own object name, and the screen itself under GerCliente.
    EXPECT_EQ(topics, (QStringList{s.Incluir->objectName(), u"GerCliente"_s}));
    rightClick(s.Clonar);
    // Still two topics: on Clonar the click opens the course menu in place of the help.
    EXPECT_EQ(topics.size(), 2);
    shell::TCursoMenu* menu = shell::CursoMenu(hub());
    EXPECT_TRUE(menu->isVisible());
    // The menu is not owned by the screen and would stay open after it, so it is hidden here.
    menu->hide();
}

TEST_F(Register, TheEmailListIsOneLineOfTheListedCustomersAndTheirContacts)
{
    customer(u"ANA"_s, u",email"_s, u",'ana@x.com'"_s);
    // BIA has no e-mail but has a contact with one, which tells whether contacts are listed
    // without their customer.
    customer(u"BIA"_s);
    customer(u"CIDA"_s, u",email"_s, u",'c@x.com'"_s);
    exec(u"insert into `%1`.contat (fantasia,contato,email,msg) values ('ANA','JOAO','j@x.com','N'),('ANA','ZE','','N'),"
         "('BIA','RUI','r@x.com','N')"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    s.ListaEmail->click();
    ASSERT_TRUE(s.PnListaEmail->isVisible());
    // The name is typed without an ending and with a capital; the file opened below is lista.txt.
    QTest::keyClicks(s.NomeLista, u"Lista"_s);
    QTest::keyClick(s.NomeLista, Qt::Key_Return);
    QFile file(hub().programFolder() + u"/txt/lista.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // ANA comes first, then her contact as "ANA + JOAO". ZE is left out for his empty address, and
    // RUI because his customer BIA has none, so CIDA follows at once.
    EXPECT_EQ(QString::fromLatin1(file.readAll()), u"ANA<ana@x.com>;ANA + JOAO<j@x.com>;CIDA<c@x.com>;"_s);
    EXPECT_FALSE(s.PnListaEmail->isVisible());
    // One box over the whole test, since choosing the list asks nothing before it writes.
    EXPECT_EQ(texts().size(), 1);
}

TEST_F(Register, APictureFileIsStoredAsAJpegAndAnUnreadableOneChangesNothing)
{
    customer(u"ANA"_s);
    // The picture is made here, so the test needs no file of its own.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString bitmap = testing_support::screenshotPath(u"foto-teste.bmp"_s);
    ASSERT_TRUE(red.save(bitmap, "BMP"));
    const QString broken = testing_support::screenshotPath(u"quebrada.jpg"_s);
    {
        // The block closes the file before the screen reads it; until then the text might not be
        // on the disk.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    ui::MessageBoxScript::queue(u"SIM"_s);
    // Two queues are filled before the click: one answers the question that begins the edit, the
    // other gives the file that would be chosen.
    ui::FileDialogScript::queue(bitmap);
    s.findChild<QPushButton*>(u"PegarFoto"_s)->click();
    // A JPEG begins with the bytes FF D8 FF and a bitmap with 42 4D, so the file was converted and
    // not copied. The row is read before any click on Salvar: choosing the picture already stores
    // it.
    EXPECT_EQ(value(u"select hex(left(foto,3)) from `%1`.cliente"_s), u"FFD8FF"_s);
    EXPECT_FALSE(s.ImLogo->pixmap().isNull());
    // The digest stands for the whole picture, which lets the end of the test notice even one byte
    // changed.
    const QString stored = value(u"select md5(foto) from `%1`.cliente"_s);

    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    ui::FileDialogScript::queue(broken);
    s.findChild<QPushButton*>(u"PegarFoto"_s)->click();
    // The question that begins the edit and the word that the file could not be read.
    ASSERT_EQ(texts().size(), 2);
    EXPECT_TRUE(texts()[1].contains(u"não foi possível ler a imagem"_s));
    // The save after the failed reading must not write an empty or half-read picture over the good
    // one.
    s.Salvar->click();
    EXPECT_EQ(value(u"select md5(foto) from `%1`.cliente"_s), stored);
}

TEST_F(Register, AMissingHeadOfficeIsReportedAfterTheSaveAndTheDueDayIsStillAudited)
{
    // The head office named here is not a customer, so the row is already wrong before the test
    // changes anything else.
    customer(u"ANA"_s, u",matriz"_s, u",'NINGUEM'"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    ui::MessageBoxScript::queue(u"SIM"_s);
    typeField(s, u"VENCIMENTO"_s, u"10"_s);
    s.Salvar->click();
    // Index 0 is the question that begins the edit; the complaint comes second, after the row is
    // written.
    EXPECT_EQ(texts().value(1), u"JOAO, Empresa Matriz não existe !!!"_s);
    // The due day is stored in spite of the message, so this check reports and does not stop the
    // save.
    EXPECT_EQ(value(u"select vencimento from `%1`.cliente"_s), u"10"_s);
    // The audit entry must be written even though the message cuts the save short; the blank old
    // value appears as ().
    EXPECT_TRUE(audit(u"Alteração Cliente"_s).contains(u"Alterado Vencimento do Cliente (ANA) de () para (10) !!!!"_s));
    // The status isn't set to "Gravado", so the user can see that the save did not run to its
    // normal end.
    EXPECT_NE(s.Status->text(), u"Gravado"_s);
}

TEST_F(Register, TheSearchMovesToTheCustomerByNameOrTaxNumber)
{
    customer(u"ANA"_s);
    customer(u"BIA"_s, u",cgc"_s, u",'12.ABC.345/01DE-35'"_s);
    customer(u"CIDA"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    // Opens the panel, types in one field, presses the button and returns the customer the screen
    // stands on. When nothing is found, that is the one it stood on before.
    auto search = [&](const char* field, const QString& text) {
        s.Busca->click();
        QLineEdit* e = s.searchEdits.value(QString::fromLatin1(field));
        QTest::keyClicks(e, text);
        s.findChild<QPushButton*>(u"BtPesquisar"_s)->click();
        return s.Cliente.textOf(u"FANTASIA"_s);
    };
    // Two small letters are enough for CIDA: the beginning of the name will do, and the case
    // doesn't matter.
    EXPECT_EQ(search("EdCliente", u"ci"_s), u"CIDA"_s);
    EXPECT_EQ(search("BcCnpj", u"12.ABC.345/01DE-35"_s), u"BIA"_s);
    EXPECT_TRUE(texts().isEmpty());
    // Typing into one field cleared the others; nothing found says so.
    EXPECT_TRUE(s.searchEdits.value(u"EdCliente"_s)->text().isEmpty());
    // The failed search leaves the screen on BIA, where the search by tax number had put it.
    EXPECT_EQ(search("EdRazaoSocial", u"ZZ"_s), u"BIA"_s);
    EXPECT_EQ(texts(), QStringList{u"JOAO, não foi localizado nada parecido com o que vc solicitou na Busca !!!"_s});
}

TEST_F(Register, F3OnTheBranchColumnChoosesFromTheBranchTable)
{
    customer(u"ANA"_s);
    exec(u"insert into `%1`.atividad (atividade) values ('PADARIA')"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    // F3 acts on the column the grid stands on, so the cell is chosen first.
    s.DbgCliente->setCurrentIndex(s.model->index(0, s.model->columnOf(u"ATIVIDADE"_s)));
    // The choice is prepared before the key is pressed: the moment the list is shown, its row is
    // taken by the call a double click makes.
    const testing_support::OnShown<shell::TF3AjudaSql> choose(
        [](shell::TF3AjudaSql* list) { ui::runGuarded([list] { list->DbgF3DblClick(); }); });
    ui::MessageBoxScript::queue(u"SIM"_s);
    QTest::keyClick(s.DbgCliente, Qt::Key_F3);
    // Shown once only, so the value written back did not open the list again.
    EXPECT_EQ(choose.times, 1);
    s.Salvar->click();
    EXPECT_EQ(value(u"select atividade from `%1`.cliente"_s), u"PADARIA"_s);
}

TEST_F(Register, ContactsAreAddedUnderTheCustomerAndDeletedOnlyWhenConfirmed)
{
    customer(u"ANA"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    s.Paginas->setCurrentWidget(s.findChild<QWidget*>(u"PgContato"_s));
    // With the contacts' page open, the toolbar works on the contacts. The buttons used below
    // would otherwise add or delete a customer.
    ASSERT_TRUE(s.contactsActive);
    s.Incluir->click();
    ASSERT_EQ(s.Contat.state(), db::DatasetState::Insert);
    // The contacts have their own grid, model and record number, so the customer grid's helper
    // can't be used.
    auto typeContact = [&](const QString& field, const QString& text) {
        typeInGrid(s.DbgContato, s.contatModel, s.Contat.recNo() - 1, field, text);
    };
    typeContact(u"CONTATO"_s, u"joao"_s);
    // A value the rule does not know; the save that follows must write nothing and say so once.
    typeContact(u"msg"_s, u"x"_s);
    s.Salvar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, campo só pode ser (S=Sim) ou (N=Não) !!!"_s});
    // The rule itself accepts only the capital S, so the cell must put the letter in capitals
    // before the check.
    typeContact(u"msg"_s, u"s"_s);
    s.Salvar->click();
    // The customer's name was not typed in the contact: it comes from the customer the screen
    // stands on.
    EXPECT_EQ(rows(u"select concat_ws('|',fantasia,contato,msg) from `%1`.contat"_s), QStringList{u"ANA|JOAO|S"_s});

    ui::MessageBoxScript::clear();
    // The first click is answered with NAO and must leave the contact there, as the second click
    // still has to find it.
    ui::MessageBoxScript::queue(u"NAO"_s);
    s.Excluir->click();
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.Excluir->click();
    EXPECT_EQ(texts().value(0), u"JOAO, Deseja Excluir este Contato (JOAO) ?"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.contat"_s), u"0"_s);
    // The customer stays: the deletion reached the contact alone.
    EXPECT_EQ(value(u"select count(*) from `%1`.cliente"_s), u"1"_s);
}

TEST_F(Register, TheMenuButtonOpensTheListNotANewCustomerNamedByItsMode)
{
    exec(u"insert into `%1`.cliente (fantasia,nome) values ('ANA','ANA SILVA')"_s);
    // The screens must be registered before one can be opened by its name.
    parties::registerScreens();
    // The main menu gives the opener no arguments.
    ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TGerCliente.EditarCliente"_s, {}));
    // The opener builds the screen and returns no pointer to it, so it is looked for among the
    // open windows. Hidden ones are passed over, as they may come from elsewhere.
    TGerCliente* s = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<TGerCliente*>(w); found && found->isVisible())
            s = found;
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->windowTitle(), u"Inclusão de Clientes"_s);
    // The mode letter N, taken for a customer's name, would leave a new customer called N.
    EXPECT_EQ(value(u"select count(*) from `%1`.cliente where fantasia='N'"_s), u"0"_s);
    EXPECT_GE(s->model->rowCount(), 1);
    EXPECT_NE(s->Cliente.fieldByName(u"FANTASIA"_s).asString(), u"N"_s);
    // The test didn't build this window, so it is closed and not deleted.
    s->close();
}

TEST_F(Register, TheSalespersonListHoldsEachActiveSalespersonOnce)
{
    customer(u"ANA"_s);
    exec(u"delete from `%1`.vendedor"_s);
    // Five people for two names: BETO is there twice, CIDA has left, DIRCEU is a GERENTE, and
    // ALICE is inserted last to show the order of the list.
    exec(u"insert into `%1`.vendedor (codigo,nome,tipo,demissao) values ('0001','BETO','VENDEDOR',null),"
         "('0002','BETO','VENDEDOR',null),('0003','CIDA','VENDEDOR','2020-01-02'),('0004','DIRCEU','GERENTE',null),"
         "('0005','ALICE','VENDEDOR',null)"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    QLineEdit* seller = s.edits.value(u"vendedor"_s);
    s.Paginas->setCurrentWidget(seller->parentWidget());
    // Entering the field by Tab is what opens its list.
    seller->setFocus(Qt::TabFocusReason);
    // The pointer is tested before it is used, since the list exists only once a field has opened
    // it.
    ASSERT_TRUE(shell::F3ComboSql && shell::F3ComboSql->isVisible());
    QStringList shown;
    for (int r = 0; r < shell::F3ComboSql->DsQuery->rowCount(); ++r)
        shown << shell::F3ComboSql->DsQuery->text(r, 0);
    EXPECT_EQ(shown, (QStringList{u"ALICE"_s, u"BETO"_s}));
    // Row 1 is BETO, after ALICE.
    shell::F3ComboSql->Lista->setCurrentIndex(shell::F3ComboSql->DsQuery->index(1, 0));
    // The answer is queued before the choice, because writing the name into the row is what begins
    // the edit.
    ui::MessageBoxScript::queue(u"SIM"_s);
    ui::runGuarded([] { shell::F3ComboSql->DbgF3DblClick(); });
    EXPECT_EQ(s.Cliente.textOf(u"VENDEDOR"_s), u"BETO"_s);
    s.Salvar->click();
    EXPECT_EQ(value(u"select vendedor from `%1`.cliente"_s), u"BETO"_s);
}

TEST_F(Register, ThePaymentFormIsChosenFromTheFormsOfPayment)
{
    customer(u"ANA"_s);
    hub().schema().RebuildTable(u"formapag"_s, false);
    // Rebuilding the table may leave rows in it, and the list below is compared whole.
    exec(u"delete from `%1`.formapag"_s);
    exec(u"insert into `%1`.formapag (descricao) values ('DINHEIRO'),('CHEQUE')"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    QLineEdit* form = s.edits.value(u"formapagamento"_s);
    ASSERT_TRUE(form);
    s.Paginas->setCurrentWidget(form->parentWidget());
    form->setFocus(Qt::TabFocusReason);
    // The same shared list window as the salesperson's, filled for this field.
    ASSERT_TRUE(shell::F3ComboSql && shell::F3ComboSql->isVisible());
    QStringList shown;
    for (int r = 0; r < shell::F3ComboSql->DsQuery->rowCount(); ++r)
        shown << shell::F3ComboSql->DsQuery->text(r, 0);
    // In alphabetical order, the reverse of how the two were inserted, so row 0 below is CHEQUE.
    EXPECT_EQ(shown, (QStringList{u"CHEQUE"_s, u"DINHEIRO"_s}));
    shell::F3ComboSql->Lista->setCurrentIndex(shell::F3ComboSql->DsQuery->index(0, 0));
    ui::MessageBoxScript::queue(u"SIM"_s);
    ui::runGuarded([] { shell::F3ComboSql->DbgF3DblClick(); });
    s.Salvar->click();
    EXPECT_EQ(value(u"select formapagamento from `%1`.cliente"_s), u"CHEQUE"_s);
}

TEST_F(Register, ThePriceLevelIsChosenByItsName)
{
    // The name given to a price level is read while the screen is built, so it is set first.
    hub().setSetting(u"NomePrecoRevenda"_s, u"ATACADO"_s);
    customer(u"ANA"_s, u",preco"_s, u",'3'"_s);
    customer(u"BIA"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    ASSERT_TRUE(s.CbPreco);
    // The items begin at 0, so the item's position and the level it stands for are the same
    // number.
    EXPECT_EQ(s.CbPreco->itemText(3), u"3 - ATACADO"_s);
    // Finds the row by its text and returns the name the query then stands on, so the caller
    // checks that the grid and the record moved together.
    const auto standOn = [&](const QString& name) {
        for (int r = 0; r < s.model->rowCount(); ++r)
            if (s.model->text(r, s.model->columnOf(u"FANTASIA"_s)) == name)
                s.DbgCliente->setCurrentIndex(s.model->index(r, 1));
        return s.Cliente.textOf(u"FANTASIA"_s);
    };
    ASSERT_EQ(standOn(u"ANA"_s), u"ANA"_s);
    EXPECT_EQ(s.CbPreco->currentIndex(), 3);
    ASSERT_EQ(standOn(u"BIA"_s), u"BIA"_s);
    // BIA has no level stored and shows item 0. Without a refresh the combo would still stand on
    // ANA's 3.
    EXPECT_EQ(s.CbPreco->currentIndex(), 0);
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.CbPreco->setCurrentIndex(2);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is sent by hand
    // for the screen to write the level.
    emit s.CbPreco->activated(2);
    EXPECT_EQ(s.Cliente.textOf(u"preco"_s), u"2"_s);
    s.Salvar->click();
    EXPECT_EQ(value(u"select preco from `%1`.cliente where fantasia='BIA'"_s), u"2"_s);
}

TEST_F(Register, TheRestaurantKeepsAShortRecordOnItsFirstPage)
{
    hub().schema().RebuildTable(u"tipocli"_s, false);
    hub().schema().RebuildTable(u"formapag"_s, false);
    // The row is added without complaint if it is already there, since the table isn't emptied
    // here.
    exec(u"insert ignore into `%1`.tipocli (tipo) values ('VIP')"_s);
    // A GARCOM, which the salesperson's list of the other modules would leave out, must be offered
    // on this page.
    exec(u"insert into `%1`.vendedor (codigo,nome,tipo) values ('0001','BETO','GARCOM')"_s);
    // The second option makes the address mandatory. It is switched on to show that the short
    // record is saved without one.
    hub().ListaConfigRede << u"zivarafiscalvisivelruzavir"_s << u"clienteenderecoobriga"_s;
    customer(u"ANA"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    EXPECT_EQ(s.Paginas->currentWidget(), s.PgRuzavir);
    EXPECT_EQ(s.Paginas->tabText(0), u"Ruzavir"_s);
    // Every page fits the smallest screen without scrolling.
    EXPECT_FALSE(s.property("zivaraScrolled").toBool());
    EXPECT_GE(s.TipoClienteRuzavir->findText(u"VIP"_s), 0);
    EXPECT_GE(s.CbFormaUsual->findText(u"CHEQUE"_s), 0);

    // Enter on the grid's last column leads to the customer's type.
    s.DbgCliente->setFocus();
    // The last column, whichever it is, so that Enter has no further cell to go to in the row.
    s.DbgCliente->setCurrentIndex(s.model->index(0, s.model->columnCount() - 1));
    QTest::keyClick(s.DbgCliente, Qt::Key_Return);
    ASSERT_TRUE(s.TipoClienteRuzavir->hasFocus());
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.TipoClienteRuzavir->lineEdit()->selectAll();
    QTest::keyClicks(s.TipoClienteRuzavir, u"VIP"_s);
    // From here Enter leads from field to field, and the focus is asserted at each of the first
    // steps, because a wrong stop would send the next text into another column.
    QTest::keyClick(s.TipoClienteRuzavir, Qt::Key_Return);
    ASSERT_TRUE(s.VendedorRuzavir->hasFocus());
    // Down stands the combo on its first name, BETO, the only one there is.
    QTest::keyClick(s.VendedorRuzavir, Qt::Key_Down);
    QTest::keyClick(s.VendedorRuzavir, Qt::Key_Return);
    // Typed wherever Enter has led. The stored row below shows that it was the telephone.
    QTest::keyClicks(QApplication::focusWidget(), u"9999-0000"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto* memo = qobject_cast<QPlainTextEdit*>(s.boundControls.value(u"historico"_s));
    ASSERT_TRUE(memo);
    memo->setFocus();
    QTest::keyClicks(memo, u"MESA 5"_s);
    // In the memo Enter makes a new line and does not go on, which is why Tab is used to leave it.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, u"JANELA"_s);
    QTest::keyClick(memo, Qt::Key_Tab);
    // The last field saves: the mandatory address is not asked here.
    s.ClienteDesdeRuzavir->setFocus();
    s.ClienteDesdeRuzavir->selectAll();
    QTest::keyClicks(s.ClienteDesdeRuzavir, u"01/02/2020"_s);
    // Enter on this last field saves; the Salvar button isn't touched in the whole entry.
    QTest::keyClick(s.ClienteDesdeRuzavir, Qt::Key_Return);
    // Six fields were changed under one question: the row stays in edit from the first field until
    // the save.
    EXPECT_EQ(texts(), QStringList{u"JOAO, Deseja Realmente alterar este Arquivo ?"_s});
    // The line break is stored as carriage return and line feed, shown here as a slash. The empty
    // end of the line is the address, left blank although it is mandatory elsewhere.
    EXPECT_EQ(rows(u"select concat_ws('|',tipocli,vendedor,foneresidencial,replace(historico,'\\r\\n','/'),clientedesde,"
                   "coalesce(endereco,'')) from `%1`.cliente"_s),
              QStringList{u"VIP|BETO|9999-0000|MESA 5/JANELA|2020-02-01|"_s});
    // After the save the focus returns to the grid, ready for the next customer.
    EXPECT_TRUE(s.DbgCliente->hasFocus());
    testing_support::keepPicture(&s, u"gercliente-ruzavir.png"_s);

    // A new customer starts on the same page.
    s.Paginas->setCurrentIndex(s.Paginas->indexOf(s.findChild<QWidget*>(u"Endereco"_s)));
    // Incluir is pressed from the address page, so the first page must be brought back by the
    // button and not merely still be open.
    s.Incluir->click();
    EXPECT_EQ(s.Paginas->currentWidget(), s.PgRuzavir);
    EXPECT_EQ(s.TipoClienteRuzavir->currentText(), u"BOM"_s);
}

// A field of the short record typed over and left by Enter asks its
// question once, though the question's box takes the focus from the field.
TEST_F(Register, TheShortRecordAsksOncePerFieldTypedOver)
{
    hub().ListaConfigRede << u"zivarafiscalvisivelruzavir"_s;
    customer(u"ANA"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    // One plain field and one combo: they are left in different ways, so the question could come
    // twice in one and not in the other.
    for (const char* field : {"foneresidencial", "tipocli"}) {
        QWidget* control = s.boundControls.value(QString::fromLatin1(field));
        ASSERT_TRUE(control) << field;
        // A combo receives its typing in an inner line edit, while the focus is set on the combo
        // itself.
        auto* combo = qobject_cast<QComboBox*>(control);
        QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(control);
        ASSERT_TRUE(edit) << field;
        control->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, u"9999"_s);
        // A new set of answers for each field, so the texts compared belong to that field alone.
        testing_support::BoxAnswers boxes{"SIM"};
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, Deseja Realmente alterar este Arquivo ?"_s}) << field;
        EXPECT_EQ(s.Cliente.textOf(QString::fromLatin1(field)), u"9999"_s) << field;
        // The save ends the edit, which makes the next field ask its question anew.
        s.Salvar->click();
    }
}

TEST_F(Register, TheHealthModuleListsTheFirmsEmployeesOnTheThirdPage)
{
    // Two employees belong to ANA and one to BIA, so moving between the customers must change the
    // list and its count.
    exec(u"insert into `%1`.vendedor (codigo,nome,cliente,tipo,situacaosaude) values ('0001','ZECA','ANA','OPERADOR','APTO'),"
         "('0002','BETO','ANA','MOTORISTA','APTO'),('0003','RUI','BIA','OPERADOR','INAPTO')"_s);
    customer(u"ANA"_s);
    customer(u"BIA"_s);
    // Elsewhere the page and the restaurant's are hidden.
    {
        // The screen lives only in this block and is gone before the one of the health module is
        // built.
        const auto plain = underModule(QString());
        EXPECT_FALSE(plain->Paginas->isTabVisible(plain->Paginas->indexOf(plain->PgFuncionario)));
        EXPECT_FALSE(plain->Paginas->isTabVisible(plain->Paginas->indexOf(plain->PgRuzavir)));
    }
    const auto s = underModule(u"SAUDE"_s);
    s->prepare({}, {}, {});
    s->show();
    // The page is third, at index 2; the visibility and the caption below are asked by that
    // position.
    ASSERT_EQ(s->Paginas->indexOf(s->PgFuncionario), 2);
    ASSERT_TRUE(s->Paginas->isTabVisible(2));
    QTabBar* tabs = s->Paginas->tabBar();
    // A real click on the tab, as opening the page is what loads its list.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(s->Paginas->tabText(2), u"Funcionário = 2"_s);
    // By name, not by code: ZECA was inserted first and is shown last.
    EXPECT_EQ(column(s->vendedorModel, u"NOME"_s), (QStringList{u"BETO"_s, u"ZECA"_s}));
    testing_support::keepPicture(s.get(), u"gercliente-funcionario.png"_s);
    // The page stays open while the customer changes, and both the caption and the rows must
    // follow.
    s->DbgCliente->setCurrentIndex(s->model->index(1, 1));
    EXPECT_EQ(s->Paginas->tabText(2), u"Funcionário = 1"_s);
    EXPECT_EQ(column(s->vendedorModel, u"SITUACAOSAUDE"_s), QStringList{u"INAPTO"_s});
}

TEST_F(Register, APastedPictureIsStoredAsAJpegAndAnEmptyClipboardChangesNothing)
{
    customer(u"ANA"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    // The clipboard is shared with the rest of the system and may hold a picture, so it is emptied
    // first.
    QGuiApplication::clipboard()->clear();
    s.findChild<QPushButton*>(u"CapturarFoto"_s)->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, não existe imagem na Área de Transferência !!!"_s});
    // The clipboard is looked at before the edit begins, so an empty one leaves the row untouched.
    EXPECT_EQ(s.Cliente.state(), db::DatasetState::Browse);

    QImage blue(30, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(blue);
    ui::MessageBoxScript::queue(u"SIM"_s);
    // The signature's button, so the picture must go into that column and not into the
    // photograph's.
    s.findChild<QPushButton*>(u"CapturarAssinatura"_s)->click();
    EXPECT_FALSE(s.ImAssinatura->pixmap().isNull());
    s.Salvar->click();
    // The first three bytes are those of a JPEG, and the 1 says that the photograph is still null.
    EXPECT_EQ(value(u"select concat(hex(left(assinatura,3)),'|',foto is null) from `%1`.cliente"_s), u"FFD8FF|1"_s);
}

TEST_F(Register, MoneyTakesTheDecimalPointAsTheCommaAndDelEmptiesThePaymentForm)
{
    customer(u"ANA"_s, u",formapagamento,indicacao"_s, u",'CHEQUE','ZE'"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    ui::MessageBoxScript::queue(u"SIM"_s);
    typeField(s, u"LIMITECREDITO"_s, u"1500.5"_s);
    // Typed with a point, shown with a comma; without the change the point could be taken for the
    // mark of thousands and lost.
    EXPECT_EQ(s.edits.value(u"limitecredito"_s)->text(), u"1500,5"_s);
    for (const char* field : {"formapagamento", "indicacao"}) {
        QLineEdit* e = s.edits.value(QString::fromLatin1(field));
        s.Paginas->setCurrentWidget(e->parentWidget());
        e->setFocus();
        // The cursor stands before the first letter with nothing selected. A plain Delete would
        // leave HEQUE; here the key empties the whole field.
        e->setCursorPosition(0);
        QTest::keyClick(e, Qt::Key_Delete);
    }
    s.Salvar->click();
    // coalesce turns a null into an empty text, so the two bars are there whichever of the two the
    // emptied columns hold.
    EXPECT_EQ(value(u"select concat_ws('|',limitecredito,coalesce(formapagamento,''),coalesce(indicacao,'')) from `%1`.cliente"_s),
              u"1500.50||"_s);
}

TEST_F(Register, EnterOnASalespersonAddsItUnderTheAdditionalOnes)
{
    // Three kinds of people: VENDEDOR and REVENDEDOR are offered as additional sellers and GARCOM
    // is not.
    exec(u"insert into `%1`.vendedor (codigo,nome,tipo) values ('0001','BETO','VENDEDOR'),('0002','RUI','REVENDEDOR'),"
         "('0003','ZE','GARCOM')"_s);
    customer(u"ANA"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    s.show();
    QComboBox* list = s.CbVendedorExtra;
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->itemText(i);
    EXPECT_EQ(names, (QStringList{u"BETO"_s, u"RUI"_s}));
    s.Paginas->setCurrentWidget(list->parentWidget());
    list->setFocus();
    // One answer for both names, as the second is added to a row already in edit.
    ui::MessageBoxScript::queue(u"SIM"_s);
    for (const QString& name : {u"BETO"_s, u"RUI"_s}) {
        list->setCurrentText(name);
        QTest::keyClick(list, Qt::Key_Return);
    }
    // Passing through the memo changes nothing.
    auto* memo = qobject_cast<QPlainTextEdit*>(s.boundControls.value(u"vendedoradicional"_s));
    ASSERT_TRUE(memo);
    // Each name is followed by a line break, the last one too, so the next name starts on a line
    // of its own.
    EXPECT_EQ(memo->toPlainText(), u"BETO\nRUI\n"_s);
    testing_support::keepPicture(&s, u"gercliente-condicoes.png"_s);
    // Entering and leaving the memo runs its rule. With the text unchanged there must be no
    // further box and no second copy of the names.
    memo->setFocus();
    list->setFocus();
    s.Salvar->click();
    EXPECT_EQ(texts().size(), 1);
    // Compared in hexadecimal, since a line feed alone would look the same as the carriage return
    // and line feed that are expected.
    EXPECT_EQ(value(u"select hex(vendedoradicional) from `%1`.cliente"_s), QString::fromLatin1(QByteArray("BETO\r\nRUI\r\n").toHex().toUpper()));
}

} // namespace parties_test

namespace parties_test {

TEST_F(Register, TheDistrictListBehavesAsEveryFieldsList)
{
    customer(u"ANA"_s);
    // "JARDIM E" fits only one of the three, while "JARDIM" would fit two, so the typing below
    // decides between them.
    exec(u"insert into `%1`.bairro (bairro) values ('CENTRO'),('JARDIM AMERICA'),('JARDIM EUROPA')"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    // The shared check follows the focus between the field, its list and the neighbours, which
    // needs an active window.
    activate(&s);
    QLineEdit* district = s.edits.value(u"bairro"_s);
    // The lambda opens the district's page; the shared check doesn't know the screen and gets the
    // step from here.
    testing_support::checkDropDown({"Bairro", district, s.edits.value(u"cidade"_s), s.edits.value(u"referencia"_s), u"JARDIM E"_s,
                                    u"JARDIM EUROPA"_s, u"CENTRO"_s,
                                    [&] { s.Paginas->setCurrentWidget(district->parentWidget()); }});
}

} // namespace parties_test

namespace parties_test {

// A new shop lists one city: a city or district typed in full stands, one
// begun is completed from the list; Esc keeps the focus in the field for
// the name to be typed there; the shop's state comes with its code, and a
// code missing is refused as the state is; the name prefilled from the
// fantasy name is selected when entered, so that typing replaces it.
TEST_F(Register, ACityTypedStandsAndEscKeepsTheFocusInItsField)
{
    exec(u"delete from `%1`.cidade"_s);
    // A single city is enough for both cases: one name that the list lacks and one that it can
    // complete.
    exec(u"insert into `%1`.cidade (cidade) values ('SAO PAULO')"_s);
    exec(u"delete from `%1`.estado"_s);
    exec(u"insert into `%1`.estado (codigo,descricao) values ('SP','SAO PAULO')"_s);
    // The shop's own state is given by name only. The code that the new customer must receive is
    // looked up in the table above.
    hub().setSetting(u"EstadoEmpresa"_s, u"SAO PAULO"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    activate(&s);
    s.Incluir->click();
    EXPECT_EQ(s.Cliente.textOf(u"UF"_s), u"SP"_s) << "the shop's state with its code";
    // In the grid: the fantasy name typed, then over the name it prefills.
    typeCell(s, u"FANTASIA"_s, u"ZE DA ESQUINA"_s);
    EXPECT_EQ(s.Cliente.textOf(u"NOME"_s), u"ZE DA ESQUINA"_s);
    const QModelIndex nameCell = s.model->index(s.Cliente.recNo() - 1, s.model->columnOf(u"NOME"_s));
    // The Enter that ended the trade name must have moved the grid on to this cell, as the F2
    // below opens the editor wherever the grid stands.
    ASSERT_EQ(s.DbgCliente->currentIndex(), nameCell) << "Enter goes on to the name";
    QTest::keyClick(s.DbgCliente, Qt::Key_F2);
    // Typed without selecting anything first. If the prefilled text weren't selected on entry, the
    // two names would run together.
    QTest::keyClicks(QApplication::focusWidget(), u"JOSE DA SILVA"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(s.Cliente.textOf(u"NOME"_s), u"JOSE DA SILVA"_s);

    QLineEdit* city = s.edits.value(u"cidade"_s);
    QLineEdit* uf = s.edits.value(u"uf"_s);
    // The helper enters the field and returns the rows its list shows.
    const QStringList listed = enter(s.Paginas, city);
    EXPECT_EQ(listed, QStringList{u"SAO PAULO"_s});
    ASSERT_TRUE(shell::F3ComboSql);
    QTest::keyClick(shell::F3ComboSql->EditF2, Qt::Key_Escape);
    // The list is removed by a deferred deletion. Running it now lets the next check see where the
    // focus settles after the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::focusWidget(), city) << "Esc leaves the focus in the city";
    // Typed with the list open: the name stands; begun: the list's.
    for (const auto& [typed, stands] : {std::pair{u"CAMPINAS"_s, u"CAMPINAS"_s}, std::pair{u"SAO P"_s, u"SAO PAULO"_s}}) {
        // Esc kept the focus in the city, so the field is entered again to open a new list for
        // each case.
        enter(s.Paginas, city);
        ASSERT_TRUE(shell::F3ComboSql);
        // The typing goes to the list's own box, not to the field, because the list holds the keys
        // while it is open.
        QTest::keyClicks(shell::F3ComboSql->EditF2, typed);
        QTest::keyClick(shell::F3ComboSql->EditF2, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // CAMPINAS isn't listed and stands as typed, while "SAO P" begins the one city listed and
        // becomes SAO PAULO.
        EXPECT_EQ(city->text(), stands);
        EXPECT_EQ(QApplication::focusWidget(), uf);
        // The focus has moved on to the state, which holds SP; letters of the city sent after it
        // would be added to that code.
        EXPECT_NE(uf->text(), u"SPCAMPINAS"_s);
    }

    // Without its code the state is refused when the state must be given.
    hub().ListaConfigRede << u"clienteestadoobriga"_s;
    uf->setFocus();
    uf->selectAll();
    // Deleted by key and left by Enter, so the empty value goes through the field's rule and
    // reaches the row, as the assertion after it makes sure.
    QTest::keyClick(uf, Qt::Key_Delete);
    QTest::keyClick(uf, Qt::Key_Return);
    ASSERT_EQ(s.Cliente.textOf(u"UF"_s), QString());
    s.Salvar->click();
    // Looked for among all the texts, since other boxes may have come earlier in the test.
    EXPECT_TRUE(texts().join(u'\n').contains(u", UF não pode ficar em Branco"_s)) << qPrintable(texts().join(u'\n'));
    // Nothing was saved at any point, so the refused customer must not be in the table.
    EXPECT_EQ(value(u"select count(*) from `%1`.cliente"_s), u"0"_s);
    // Taken out again, because the option would make the state mandatory for later tests.
    hub().ListaConfigRede.removeAll(u"clienteestadoobriga"_s);
    testing_support::keepPicture(&s, u"gercliente-cidade.png"_s);
}

} // namespace parties_test

namespace parties_test {

// What a new customer's typist types stands: over the name prefilled from
// the fantasy name, entered by a click as by Tab; a city chosen from the
// list by a double click or by Enter; and all of it reaches the row saved.
TEST_F(Register, TypingOverThePrefillAndAChosenCityAreStored)
{
    exec(u"delete from `%1`.cidade"_s);
    // Two cities, inserted in the order the list is expected to show them; the first one is chosen
    // below.
    exec(u"insert into `%1`.cidade (cidade) values ('CAMPINAS'),('SAO PAULO')"_s);
    TGerCliente s(hub());
    s.prepare({}, {}, {});
    activate(&s);
    s.Incluir->click();
    typeCell(s, u"FANTASIA"_s, u"JOAO SILVA"_s);
    ASSERT_EQ(s.Cliente.textOf(u"NOME"_s), u"JOAO SILVA"_s);
    const QModelIndex nameCell = s.model->index(s.Cliente.recNo() - 1, s.model->columnOf(u"NOME"_s));
    // Enter must have led to this cell, because the first letter is typed on the grid itself.
    ASSERT_EQ(s.DbgCliente->currentIndex(), nameCell);
    // Typed straight on the cell the Enter reached, and after a double click on it.
    QTest::keyClicks(s.DbgCliente, u"J"_s);
    // The first letter opened the editor over the cell, and the rest goes to that editor, which
    // now has the focus. Together they give JOAO DA SILVA.
    QTest::keyClicks(QApplication::focusWidget(), u"OAO DA SILVA"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(s.Cliente.textOf(u"NOME"_s), u"JOAO DA SILVA"_s);
    const QRect cell = s.DbgCliente->visualRect(nameCell);
    QTest::mouseClick(s.DbgCliente->viewport(), Qt::LeftButton, {}, cell.center());
    // The press before it makes the cell current and the double click opens its editor. The text
    // typed next must replace the whole name, so the editor has to open with it selected.
    QTest::mouseDClick(s.DbgCliente->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClicks(QApplication::focusWidget(), u"JOAO DE SOUZA"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(s.Cliente.textOf(u"NOME"_s), u"JOAO DE SOUZA"_s);

    QLineEdit* city = s.edits.value(u"cidade"_s);
    QLineEdit* uf = s.edits.value(u"uf"_s);
    s.Paginas->setCurrentWidget(city->parentWidget());
    // A mouse click must open the list just as entering by Tab does.
    QTest::mouseClick(city, Qt::LeftButton, {}, city->rect().center());
    ASSERT_TRUE(shell::F3ComboSql && shell::F3ComboSql->isVisible());
    const ui::QueryGridModel* list = shell::F3ComboSql->DsQuery;
    // Checked before the double click, which takes the row by its position.
    ASSERT_EQ(list->text(0, 0), u"CAMPINAS"_s);
    QTableView* rowsView = shell::F3ComboSql->Lista;
    const QRect first = rowsView->visualRect(list->index(0, 0));
    QTest::mouseClick(rowsView->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(rowsView->viewport(), Qt::LeftButton, {}, first.center());
    // Lets the chosen list be deleted, after which the focus can be asked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(city->text(), u"CAMPINAS"_s);
    // The field and the row are checked apart: a city shown in the field but not written to the
    // row would be lost at the save.
    EXPECT_EQ(s.Cliente.textOf(u"CIDADE"_s), u"CAMPINAS"_s);
    EXPECT_EQ(QApplication::focusWidget(), uf);
    s.Salvar->click();
    // Read back from the table, so the last of the three names typed over the prefill and the city
    // chosen in the list are both shown to have been saved.
    EXPECT_EQ(rows(u"select concat_ws('|',fantasia,nome,cidade) from `%1`.cliente"_s), QStringList{u"JOAO SILVA|JOAO DE SOUZA|CAMPINAS"_s})
        << qPrintable(texts().join(u'\n'));
}

} // namespace parties_test
