// The lookup-table screen driven as a user would: opened through the screen
// table, keys typed into its grid, buttons clicked.
#include "screen_fixture.h"
#include "lookup/lookupdefs.h"

using lookup_test::LookupScreenTest;

namespace {

// Walks the module's own entry table, so an entry added later is covered without touching this
// test. Each entry must name a dataset the module can find and be registered under the key
// "TTabelasAdmin." plus its name; the entry is printed on failure.
TEST_F(LookupScreenTest, EveryEntryNamesADatasetOfTheModule)
{
    lookup::TTabela module(h());
    for (const auto& def : lookup::internal::entryDefs()) {
        EXPECT_NE(module.findDataset(QString::fromUtf8(def.dataset)), nullptr) << def.entry;
        EXPECT_TRUE(shell::Screens::has(QStringLiteral("TTabelasAdmin.") + QString::fromUtf8(def.entry))) << def.entry;
    }
}

// The opening argument picks the form. No argument gives a visible, non-modal window with the
// record count in its title, "M" gives a modal one with the count, and "0" and "x" give modal ones
// without it.
TEST_F(LookupScreenTest, ShowModeDecidesCaptionAndModality)
{
    cities({QStringLiteral("ARACAJU"), QStringLiteral("ESTANCIA"), QStringLiteral("LAGARTO")});
    TTabelasAdmin& s = open(QStringLiteral("EditarCidade"));
    EXPECT_EQ(s.windowTitle(), QStringLiteral(" Cidades - 3 Registro(s)"));
    EXPECT_FALSE(s.shownModally());
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.model().rowCount(), 3);
    EXPECT_EQ(s.CampoOrdem().toLower(), QStringLiteral("recno"));
    s.close();

    // Modes and the single caption each modal run must leave behind. The leading space belongs to
    // the title and is compared too.
    const struct {
        QString mode, caption;
    } modal[] = {{QStringLiteral("M"), QStringLiteral(" Cidades - 3 Registro(s)")},
                 {QStringLiteral("0"), QStringLiteral(" Cidades")},
                 {QStringLiteral("x"), QStringLiteral(" Cidades")}};
    for (const auto& c : modal) {
        // Emptied on each pass because the expected list holds exactly one caption; a caption left
        // over from the mode before would make the comparison fail.
        modalCaptions.clear();
        shell::Screens::open(h(), QStringLiteral("TTabelasAdmin.EditarCidade"), {c.mode});
        EXPECT_EQ(modalCaptions, QStringList{c.caption}) << qPrintable(c.mode);
    }
    // The shell's lookup link opens it modally.
    h().ListaDireitos << QStringLiteral("cidadever");
    // The loop's last pass leaves " Cidades" in the list, so it is dropped before the link adds
    // its own caption. The expected count shows that the link opens the table as mode "M" does.
    modalCaptions.clear();
    shell::OpenLookupTableEditor(h(), QStringLiteral("cidade"), QString(), nullptr);
    EXPECT_EQ(modalCaptions, QStringList{QStringLiteral(" Cidades - 3 Registro(s)")});
}

// The same buttons are looked at under different rights and user types. Every change of right or
// setting is followed by a new opening, and it is the newly opened screen that must show the
// effect.
TEST_F(LookupScreenTest, OffersFollowRightsAndUserType)
{
    fresh(QStringLiteral("bairro"));
    fresh(QStringLiteral("priori"));
    fresh(QStringLiteral("tributo"));
    // A button counts as offered only when it is both unhidden and enabled. isHidden tells of the
    // button's own state, whereas isVisible would also turn false because of a parent that is not
    // shown.
    const auto offered = [](QToolButton* b) { return !b->isHidden() && b->isEnabled(); };
    {
        TTabelasAdmin& s = open(QStringLiteral("EditarBairro"));
        EXPECT_FALSE(offered(s.Excluir));
        EXPECT_FALSE(offered(s.Imprimir));
        s.close();
    }
    // One right is added and one button changes: Excluir becomes offered, while Imprimir and
    // Incluir stay as they were.
    h().ListaDireitos << QStringLiteral("bairroexcluir");
    {
        TTabelasAdmin& s = open(QStringLiteral("EditarBairro"));
        EXPECT_TRUE(offered(s.Excluir));
        EXPECT_FALSE(offered(s.Imprimir));
        EXPECT_FALSE(offered(s.Incluir));
        s.close();
    }
    // Runs as operator first, then as supervisor. Excluir and Alterar follow the user type,
    // Incluir is offered to both, and Imprimir to neither.
    for (const bool supervisor : {false, true}) {
        h().setSetting(QStringLiteral("TipoUsuario"), supervisor ? QStringLiteral("SUPERVISOR") : QStringLiteral("OPERADOR"));
        TTabelasAdmin& s = open(QStringLiteral("EditarPrioridade"));
        EXPECT_EQ(offered(s.Excluir), supervisor);
        EXPECT_EQ(offered(s.Alterar), supervisor);
        EXPECT_TRUE(offered(s.Incluir));
        EXPECT_FALSE(offered(s.Imprimir));
        s.close();
    }
    // Opened with the user type still SUPERVISOR from the last pass above. Alterar must be hidden
    // even so, and a button that is merely disabled would not pass.
    TTabelasAdmin& s = open(QStringLiteral("EditarTributo"));
    EXPECT_TRUE(s.Alterar->isHidden());
    EXPECT_TRUE(offered(s.Excluir));
}

// One long session on a two-row table, where each step starts from what the last one left. The row
// count goes 2, 3 with the inserted row, back to 2 after Up, and must still be 2 after Ctrl+Del.
TEST_F(LookupScreenTest, KeysInTheGrid)
{
    cities({QStringLiteral("ARACAJU"), QStringLiteral("ESTANCIA")});
    TTabelasAdmin& s = open(QStringLiteral("EditarCidade"));
    s.Grid1->setFocus();
    const int last = s.model().columnCount() - 1;
    // Everything below treats the last column as the city's name, so a changed column layout stops
    // the test here instead of failing later for unclear reasons.
    ASSERT_EQ(s.model().fieldName(last).toLower(), QStringLiteral("cidade"));

    // Typing into the last column and Enter saves the row, upper-cased by
    // the field's rule; the grid goes back to the first column.
    s.Grid1->setCurrentIndex(s.model().index(0, last));
    type(s, QStringLiteral("Itabaiana"));
    key(s, Qt::Key_Return);
    EXPECT_EQ(s.TabelaAtual()->state(), db::DatasetState::Browse);
    EXPECT_EQ(s.Grid1->currentIndex().column(), 0);
    EXPECT_TRUE(column(QStringLiteral("select cidade from cidade order by cidade")).contains(QStringLiteral("ITABAIANA")));

    // Insert appends a row; Up arrow on it takes it away again.
    key(s, Qt::Key_Insert);
    // Insert only opens a row in the dataset. The grid already counts it, 3 rows for 2 stored, but
    // nothing is written, which is why Up can take it away.
    EXPECT_EQ(s.TabelaAtual()->state(), db::DatasetState::Insert);
    EXPECT_EQ(s.model().rowCount(), 3);
    key(s, Qt::Key_Up);
    EXPECT_EQ(s.TabelaAtual()->state(), db::DatasetState::Browse);
    EXPECT_EQ(s.model().rowCount(), 2);

    // Ctrl+Del deletes nothing.
    key(s, Qt::Key_Delete, Qt::ControlModifier);
    // Read from the database and not from the grid, so a row deleted behind an unchanged display
    // would show as 1.
    EXPECT_EQ(column(QStringLiteral("select count(*) from cidade")), QStringList{QStringLiteral("2")});

    // A title click orders by that column and highlights it.
    s.Grid1->horizontalHeader()->sectionClicked(last);
    EXPECT_EQ(s.CampoOrdem().toLower(), QStringLiteral("cidade"));
    EXPECT_TRUE(s.TabelaAtual()->sql.endsWith(QStringLiteral("order by cidade"), Qt::CaseInsensitive));
    EXPECT_EQ(s.model().headerData(last, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(0, 128, 0));
    // ARACAJU was overwritten above, so the cities are now ITABAIANA and ESTANCIA. In record order
    // ITABAIANA comes first; ESTANCIA in row 0 proves that the rows were really fetched again in
    // the new order, not just that the title was painted.
    EXPECT_EQ(s.model().data(s.model().index(0, last), Qt::DisplayRole).toString(), QStringLiteral("ESTANCIA"));
    s.close();

    // Without the insert offer the Insert key does nothing.
    fresh(QStringLiteral("bairro"));
    exec(QStringLiteral("insert into bairro (bairro) values ('CENTRO')"));
    TTabelasAdmin& b = open(QStringLiteral("EditarBairro"));
    b.Grid1->setFocus();
    // The bairro table is opened with no insert right given, and in that case Incluir is not
    // offered. The key must obey the same condition as the button: the state stays Browse and the
    // single row stays alone.
    key(b, Qt::Key_Insert);
    EXPECT_EQ(b.TabelaAtual()->state(), db::DatasetState::Browse);
    EXPECT_EQ(b.model().rowCount(), 1);
}

TEST_F(LookupScreenTest, ARowLeftByArrowIsSavedBeforeTheNextOneIsWorkedOn)
{
    cities({QStringLiteral("ARACAJU"), QStringLiteral("ESTANCIA"), QStringLiteral("LAGARTO")});
    TTabelasAdmin& s = open(QStringLiteral("EditarCidade"));
    // Reads the dataset's current record, not the grid's cell. Comparing it with the grid's
    // current row shows whether the two cursors moved together.
    const auto shownCity = [&] { return s.TabelaAtual()->fieldByName(QStringLiteral("cidade")).asString(); };
    // A code typed into the first row, then Down: the first row is saved and
    // the second is the one deleted.
    selectField(s, 0, QStringLiteral("cidadecodigo"));
    type(s, QStringLiteral("10"));
    key(s, Qt::Key_Down);
    EXPECT_EQ(s.Grid1->currentIndex().row(), 1);
    EXPECT_EQ(s.TabelaAtual()->state(), db::DatasetState::Browse);
    EXPECT_EQ(shownCity(), QStringLiteral("ESTANCIA"));
    EXPECT_EQ(column(QStringLiteral("select cidadecodigo from cidade where cidade='ARACAJU'")), QStringList{QStringLiteral("10")});
    // Deletes at once, since the option that asks first is not set. If the dataset had stayed
    // behind on row 0 while the grid moved on, ARACAJU would go instead of ESTANCIA.
    s.Excluir->click();
    EXPECT_EQ(column(QStringLiteral("select cidade from cidade order by cidade")),
              (QStringList{QStringLiteral("ARACAJU"), QStringLiteral("LAGARTO")}));

    // A row its rules refuse, or a text its cell refuses, keeps the user on
    // that row.
    const struct {
        // What is typed into row 0, the message it must raise, and what the field holds
        // afterwards. "Lagarto" reaches the field as LAGARTO and is refused by the row's rule;
        // "D'AGUA" is refused by the cell, and the field reads empty. A null QString compares
        // equal to an empty one.
        QString typed, message, shown;
    } refusals[] = {
        {QStringLiteral("Lagarto"), QStringLiteral("JOAO, já existe uma cidade com esse nome, verifique !!!"), QStringLiteral("LAGARTO")},
        {QStringLiteral("D'AGUA"), QStringLiteral("JOAO, não é permitido utilização de Apóstrofo !!!"), QString()},
    };
    // After the deletion the table holds ARACAJU in row 0 and LAGARTO in row 1, so typing
    // "Lagarto" over row 0 collides with the row below.
    for (const auto& r : refusals) {
        SCOPED_TRACE(qPrintable(r.typed));
        selectField(s, 0, QStringLiteral("cidade"));
        // The message log grows from case to case; cleared here, it holds only what this refusal
        // says.
        ui::MessageBoxScript::clear();
        type(s, r.typed);
        key(s, Qt::Key_Down);
        EXPECT_EQ(messages(), QStringList{r.message});
        EXPECT_EQ(s.Grid1->currentIndex().row(), 0);
        // Grid rows count from 0 and records from 1, so row 0 and record 1 are the same place.
        // Both are checked because Down could move one of them and not the other.
        EXPECT_EQ(s.TabelaAtual()->recNo(), 1);
        EXPECT_EQ(shownCity(), r.shown);
        // The refused row dropped by "Cancelar" (Esc would ask to save it).
        s.Cancelar->click();
    }
    // Neither refused text reached the database: the two cities are the ones left by the deletion
    // above.
    EXPECT_EQ(column(QStringLiteral("select cidade from cidade order by cidade")),
              (QStringList{QStringLiteral("ARACAJU"), QStringLiteral("LAGARTO")}));
}

// Typing into an inserted row and pressing Enter in its last column must pass the same duplicate
// rule as any other save.
TEST_F(LookupScreenTest, EnterOnTheLastColumnRunsTheSaveRules)
{
    cities({QStringLiteral("ARACAJU")});
    TTabelasAdmin& s = open(QStringLiteral("EditarCidade"));
    s.Grid1->setFocus();
    key(s, Qt::Key_Insert);
    const int last = s.model().columnCount() - 1;
    // The inserted row is appended, so it is the last one: with one stored city it is row 1 of 2.
    s.Grid1->setCurrentIndex(s.model().index(s.model().rowCount() - 1, last));
    // Differs from the stored ARACAJU only in case, so the refusal shows that the comparison is
    // not misled by lower-case typing.
    type(s, QStringLiteral("Aracaju"));
    key(s, Qt::Key_Return);
    // The duplicate is refused by the module and the row stays in insertion.
    EXPECT_FALSE(messages().isEmpty());
    EXPECT_EQ(s.TabelaAtual()->state(), db::DatasetState::Insert);
    EXPECT_EQ(column(QStringLiteral("select count(*) from cidade")), QStringList{QStringLiteral("1")});
}

// Covers deletion with the question off, answered no, answered yes and on an empty table, then the
// users' table, which puts a notice ahead of the question.
TEST_F(LookupScreenTest, DeleteAsksWhenTheOptionIsOn)
{
    cities({QStringLiteral("ARACAJU"), QStringLiteral("ESTANCIA")});
    TTabelasAdmin& s = open(QStringLiteral("EditarCidade"));
    s.Excluir->click();  // option off: at once
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(column(QStringLiteral("select count(*) from cidade")), QStringList{QStringLiteral("1")});

    // Set while the screen is open. The next click must already ask, so the option is not
    // something fixed when the screen was opened.
    h().ListaConfigRede << QStringLiteral("confirmaexclusao");
    // The answer has to be queued before the click, because the question is raised and answered
    // while the click is still being handled.
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    s.Excluir->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("JOAO, Deseja Excluir este Registro ?")});
    EXPECT_EQ(column(QStringLiteral("select count(*) from cidade")), QStringList{QStringLiteral("1")});
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    s.Excluir->click();
    EXPECT_EQ(column(QStringLiteral("select count(*) from cidade")), QStringList{QStringLiteral("0")});
    s.Excluir->click();  // empty table: nothing
    // The log still holds the question answered NAO and the one answered SIM. A third click that
    // asked anything about the empty table would make it 3.
    EXPECT_EQ(messages().size(), 2);
    s.close();

    // The logged-in users: the blocking notice comes first.
    fresh(QStringLiteral("usuario"));
    exec(QStringLiteral("insert into usuario (usuario) values ('MARIA')"));
    ui::MessageBoxScript::clear();
    // Two answers, one for the notice and one for the question that follows it, taken in that
    // order.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    // Has to be assigned before the screen is opened, because the click and the close happen
    // inside the call that opens it; by the time open returns, the deletion is done and can be
    // checked.
    TTabelasAdmin::modalRunner() = [](TTabelasAdmin& u) {
        u.Excluir->click();
        u.close();
    };
    shell::Screens::open(h(), QStringLiteral("TTabelasAdmin.EditarUsuarios"));
    // Stops here when the count is wrong, since the next lines index both messages.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("JOAO, Atenção. Excluir um usuário não bloqueia")));
    EXPECT_EQ(messages()[1], QStringLiteral("JOAO, Deseja Excluir este Registro ?"));
    EXPECT_EQ(column(QStringLiteral("select count(*) from usuario")), QStringList{QStringLiteral("0")});
}

TEST_F(LookupScreenTest, EntrySpecificTitles)
{
    fresh(QStringLiteral("setor"));
    // Without the view right of the sector table no screen is left open.
    EXPECT_FALSE(ui::runGuarded([&] { shell::Screens::open(h(), QStringLiteral("TTabelasAdmin.EditarSetor"), {QStringLiteral("M")}); }));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("JOAO, você não tem direito a ver a tabela de Setor, fale com seu SUPERVISOR !!!")});
    // An object released with deleteLater goes only when its deferred-delete event is handled, and
    // no event loop runs at this point. The events are delivered by hand so that the check for an
    // open screen sees the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TTabelasAdmin::openScreen(), nullptr);
    // Mode "M" was asked for, so an empty list shows that the refusal came before any modal run.
    EXPECT_TRUE(modalCaptions.isEmpty());

    fresh(QStringLiteral("estado"));
    // The state table's title follows the country setting: BRASIL and ANGOLA have their own
    // wording, PORTUGAL gets the plain one. The table is empty, hence the count of 0.
    const struct {
        QString pais, title;
    } countries[] = {{QStringLiteral("BRASIL"), QStringLiteral(" Estados Brasileiros - 0 Registro(s)")},
                     {QStringLiteral("ANGOLA"), QStringLiteral(" Províncias Angolanas - 0 Registro(s)")},
                     {QStringLiteral("PORTUGAL"), QStringLiteral(" Estados - 0 Registro(s)")}};
    for (const auto& c : countries) {
        h().setSetting(QStringLiteral("GlobalPais"), c.pais);
        EXPECT_EQ(open(QStringLiteral("EditarEstado")).windowTitle(), c.title);
    }
    // The loop ends on PORTUGAL, so the setting is put back.
    h().setSetting(QStringLiteral("GlobalPais"), QStringLiteral("BRASIL"));
}

TEST_F(LookupScreenTest, EvenRowsAreLightBlueOnTheRender)
{
    cities({QStringLiteral("ARACAJU"), QStringLiteral("ESTANCIA"), QStringLiteral("LAGARTO"), QStringLiteral("TOBIAS BARRETO")});
    TTabelasAdmin& s = open(QStringLiteral("EditarCidade"));
    // Lets pending layout and paint work finish, as positions and colours are measured next.
    QApplication::processEvents();
    EXPECT_LE(s.width(), 1280);
    const QImage shot = s.grab().toImage();
    testing_support::keepPicture(shot, QStringLiteral("tabelasadmin-cidade.png"));
    // The picture is of the whole screen, so positions in the grid's viewport are mapped to the
    // screen's coordinates. Three pixels in from the cell's edge keeps the sample off its border.
    const int x = s.Grid1->viewport()->mapTo(&s, QPoint(s.Grid1->columnViewportPosition(s.model().columnCount() - 1) + 3, 0)).x();
    const auto rowY = [&](int row) {
        return s.Grid1->viewport()->mapTo(&s, QPoint(0, s.Grid1->rowViewportPosition(row) + 3)).y();
    };
    // Row indexes count from 0, so 1 and 3 are the second and fourth rows, the even ones to a
    // user. Index 2, the third row, must have another colour.
    EXPECT_EQ(shot.pixelColor(x, rowY(1)), QColor(223, 239, 255));
    EXPECT_EQ(shot.pixelColor(x, rowY(3)), QColor(223, 239, 255));
    EXPECT_NE(shot.pixelColor(x, rowY(2)), QColor(223, 239, 255));
    // The order column's title is green (the theme colours of the other
    // titles do not paint over it).
    QHeaderView* header = s.Grid1->horizontalHeader();
    // The screen opens in record order, whose column is the first one, so section 0 is the title
    // to sample.
    const QPoint title = header->mapTo(&s, QPoint(header->sectionViewportPosition(0) + 4, header->height() / 2));
    const QColor green = shot.pixelColor(title);
    // Bounds instead of an exact colour, which leave room for the style's shading around the
    // model's (0, 128, 0) while still ruling out a grey or blue title.
    EXPECT_GT(green.green(), 90) << qPrintable(green.name());
    EXPECT_LT(green.red(), 60) << qPrintable(green.name());
    EXPECT_LT(green.blue(), 60) << qPrintable(green.name());
}

} // namespace

namespace {

TEST_F(LookupScreenTest, ANewRowWaitsInItsFirstEditableColumnUnderReadableTitles)
{
    cities({QStringLiteral("ARACAJU")});
    TTabelasAdmin& s = open(QStringLiteral("EditarCidade"));
    s.Grid1->setFocus();
    key(s, Qt::Key_Insert);
    ASSERT_EQ(s.TabelaAtual()->state(), db::DatasetState::Insert);
    const QModelIndex at = s.Grid1->currentIndex();
    EXPECT_TRUE(s.model().flags(at) & Qt::ItemIsEditable) << at.column();
    // Together with the check above this proves "first": each column to the left of the current
    // one must be hidden or read-only. When the current column is 0 there is nothing to check.
    for (int c = 0; c < at.column(); ++c)
        EXPECT_TRUE(s.Grid1->isColumnHidden(c) || !(s.model().flags(s.model().index(at.row(), c)) & Qt::ItemIsEditable)) << c;
    s.close();

    // A column declared without a caption is titled by the word it spells.
    const std::pair<const char*, const char*> titles[] = {
        {"descricao", "Descrição"}, {"avista", "À Vista"}, {"promocaorevenda", "Promoção Revenda"},
        {"tarifa", "Tarifa"}, {"novacoluna", "Novacoluna"}, {"EMPRESA", "EMPRESA"}};
    // Three outcomes are covered: known words are split and accented (promocaorevenda becomes
    // "Promoção Revenda"), an unknown word only gets its capital (novacoluna becomes
    // "Novacoluna"), and a name already in capitals stays as it is.
    for (const auto& [name, title] : titles)
        EXPECT_EQ(lookup::internal::titleFromName(QLatin1String(name)), QString::fromUtf8(title)) << name;
}


// Follows a new nozzle from an empty table to its saved row: the window must fit the screen, the
// meter is typed once, and the title's count must go from 0 to 1 after the save.
TEST_F(LookupScreenTest, ANewNozzleAsksItsMeterOnceAndItsWindowFitsAndCountsItsRows)
{
    fresh(QStringLiteral("bomba"));
    h().ListaDireitos << QStringLiteral("BicoIncluir") << QStringLiteral("BicoAlterar");
    // The menu's bar as tall as a station's: the window below it.
    h().setSetting(QStringLiteral("Altura"), QStringLiteral("234"));
    TTabelasAdmin& s = open(QStringLiteral("EditarBomba"));
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // frameGeometry includes the window's title bar and borders, so the whole window has to lie
    // inside the usable area of the screen, not just its contents.
    EXPECT_TRUE(screen.contains(s.frameGeometry())) << s.frameGeometry().y() << "+" << s.frameGeometry().height();
    EXPECT_TRUE(s.windowTitle().endsWith(QStringLiteral(" - 0 Registro(s)"))) << qPrintable(s.windowTitle());

    // Nozzle 01 on TQ1 at 5,899, its pump reading 1000,5 typed once.
    s.Grid1->setFocus();
    key(s, Qt::Key_Insert);
    ASSERT_EQ(s.TabelaAtual()->state(), db::DatasetState::Insert);
    selectField(s, 0, QStringLiteral("nome"));
    type(s, QStringLiteral("01"));
    key(s, Qt::Key_Tab);
    selectField(s, 0, QStringLiteral("tanque"));
    type(s, QStringLiteral("TQ1"));
    key(s, Qt::Key_Tab);
    QLineEdit* opening = nullptr;
    QStringList captions;
    // Lb and Db run in parallel: the label at an index captions the edit at the same index. Slots
    // may be null or hidden, so both are tested before the caption is read.
    for (int i = 0; i < int(std::size(s.Lb)); ++i)
        if (s.Lb[i] && !s.Lb[i]->isHidden()) {
            captions << s.Lb[i]->text();
            if (s.Lb[i]->text().startsWith(QStringLiteral("Encerrante Inicial")))
                opening = s.Db[i];
        }
    EXPECT_TRUE(captions.contains(QStringLiteral("Encerrante Inicial (abertura)"))) << qPrintable(captions.join(u';'));
    EXPECT_TRUE(captions.contains(QStringLiteral("Litros (encerrante atual)"))) << qPrintable(captions.join(u';'));
    // The edit is dereferenced next, so the test stops here and prints the captions it did find.
    ASSERT_NE(opening, nullptr) << qPrintable(captions.join(u';'));
    opening->setFocus();
    opening->selectAll();
    QTest::keyClicks(opening, QStringLiteral("1000,5"));
    QTest::keyClick(opening, Qt::Key_Return);
    s.Gravar->click();
    QApplication::processEvents();

    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'\n'));
    // The single typed reading fills three columns: 1000,5 becomes 1000.5000 as opening, closing
    // and litre mark. concat_ws skips nulls, so a column left null would shorten the text and fail
    // the comparison.
    EXPECT_EQ(column(QStringLiteral("select concat_ws('|',nome,tanque,encerranteinicial+0,encerrantefinal+0,marcalitros+0) from bomba")),
              QStringList{QStringLiteral("01|TQ1|1000.5000|1000.5000|1000.5000")});
    EXPECT_TRUE(s.windowTitle().endsWith(QStringLiteral(" - 1 Registro(s)"))) << qPrintable(s.windowTitle());
    QStringList shown;
    for (int i = 0; i < int(std::size(s.Db)); ++i)
        if (s.Db[i] && !s.Db[i]->isHidden())
            shown << s.Db[i]->text();
    // The visible edits must show the stored reading with a comma once the row is saved, all three
    // alike.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1000,5"), QStringLiteral("1000,5"), QStringLiteral("1000,5")}));
    testing_support::keepPicture(&s, QStringLiteral("tabelasadmin-bicos.png"));
}

} // namespace
