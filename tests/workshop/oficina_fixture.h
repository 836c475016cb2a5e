/*
 * Runs the workshop data module against a real database with a scripted object standing in for the
 * screen. SetUp clears and seeds the tables, fixes the settings, and only then builds the module
 * on the fake and opens a document. Tests then add a header with novo and lines with linha, and
 * check the outcome through the datasets, the stored stock, or what the fake recorded. The fake's
 * number is shared state: the module gets and sets it through the interface, and novo relies on it
 * after saving.
 */
#pragma once
// The workshop's data module on a screen of its own: the number and company
// boxes, the cached rights and options and the supervisor's answers are the
// test's; the datasets are driven as the screen drives them.
#include "routine_fixture.h"
#include "workshop/oficinadb.h"
#include <memory>

namespace testing_support {

class FakeTela : public workshop::internal::OficinaTela {
public:
    // The blank form of a number: kind, eight places, two places. novo puts the same form back
    // with the kind it is given.
    QString numero_ = QStringLiteral("OS-________/__");
    QString empresa_ = QStringLiteral("LOJA");
    // This and opcoes_ are handed out by reference, so a test that changes them in mid-run is seen
    // at the module's next look.
    workshop::internal::OficinaDireitos direitos_{true, true, true};
    workshop::internal::OficinaOpcoes opcoes_;
    bool convertendo_ = false;
    // The answer to every release request; set it to false to play a supervisor who refuses.
    bool libera_ = true;
    QStringList liberacoes;  // the rights a release was asked for
    QStringList focos;

    QString numero() const override { return numero_; }
    void setNumero(const QString& n) override { numero_ = n; }
    QString empresa() const override { return empresa_; }
    bool empresaVisivel() const override { return false; }
    QString legendaPlaca() const override { return QStringLiteral("Placa"); }
    bool notaVisivel() const override { return true; }
    bool incluirHabilitado() const override { return true; }
    // Boxes and grid columns share one list, in call order, so an entry alone does not tell which
    // of the two was focused.
    void focar(const QString& c) override { focos << c; }
    void focarColuna(const QString& c) override { focos << c; }
    const workshop::internal::OficinaDireitos& direitos() const override { return direitos_; }
    const workshop::internal::OficinaOpcoes& opcoes() const override { return opcoes_; }
    bool convertendo() const override { return convertendo_; }
    // The right is recorded before the answer is given, so refused requests are listed too.
    bool liberar(const QString&, const QString& direito, const QString&) override
    {
        liberacoes << direito;
        return libera_;
    }
};

class OficinaTest : public RoutineTest<OficinaTest> {
public:
    static QString prefix() { return QStringLiteral("oficina"); }
    // SetUp clears these except empresa, tributo and estado.
    static QStringList tables()
    {
        return {QStringLiteral("os"),      QStringLiteral("osdet"),    QStringLiteral("estoque"),  QStringLiteral("serie"),
                QStringLiteral("seriecp"), QStringLiteral("unidade"),  QStringLiteral("kit"),      QStringLiteral("recpag"),
                QStringLiteral("hstconta"), QStringLiteral("contador"), QStringLiteral("empresa"), QStringLiteral("cliente"),
                QStringLiteral("vendedor"), QStringLiteral("dolar"),   QStringLiteral("veiculos"), QStringLiteral("tributo"),
                QStringLiteral("estado")};
    }

protected:
    FakeTela tela;
    // Declared after tela, which it is built on, so it is also destroyed before it.
    std::unique_ptr<workshop::internal::TOficinaDb> db;

    void SetUp() override
    {
        clear({QStringLiteral("os"), QStringLiteral("osdet"), QStringLiteral("estoque"), QStringLiteral("serie"),
               QStringLiteral("seriecp"), QStringLiteral("unidade"), QStringLiteral("kit"), QStringLiteral("recpag"),
               QStringLiteral("hstconta"), QStringLiteral("contador"), QStringLiteral("cliente"), QStringLiteral("vendedor"),
               QStringLiteral("dolar"), QStringLiteral("veiculos")});
        // The month's audit lines are each test's own, whatever ran before.
        hub().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("10/03/2024"));
        hub().setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("10/03/2024 14:30:00"));
        // The table name is asked for after both dates are set, so it is the one in force under
        // the test's date.
        hub().ZivaraRede.execute(QStringLiteral("delete from ") + hub().auditLog().auditTableName());
        run(QStringLiteral("insert into contador (recno,anoatual,os,orcamento) values (1,'24',1,1)"));
        // The second customer has an apostrophe in the name (doubled here for SQL), for tests of
        // quoting.
        run(QStringLiteral("insert into cliente (fantasia,nome,preco) values ('CLIENTE A','CLIENTE A',''), ('D''ÁVILA','D''ÁVILA','')"));
        run(QStringLiteral("insert into vendedor (nome,percentual) values ('JOAO',0)"));
        // One CX is 12 UN, so a line of 2 CX stands for 24 UN of stock.
        run(QStringLiteral("insert into unidade (descricao,relacao,unidade) values ('UN',1,'UN'), ('CX',12,'UN')"));
        // One item of each product kind; the service starts with no stock, the other two with 100.
        run(QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,precorevenda,precocusto,tipoproduto,codigofornecedor) values "
                           "('LOJA','P1','PECA UM','UN',100,10,8,5,'Produto','FAB1'), "
                           "('LOJA','S1','SERVICO UM','UN',0,50,0,0,'Serviço',''), "
                           "('LOJA','M1','MATERIA UM','UN',100,4,0,0,'Matéria Prima','')"));
        hub().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
        hub().setSetting(QStringLiteral("VendaVendedor"), QStringLiteral("JOAO"));
        hub().setSetting(QStringLiteral("ConverterDolar"), QStringLiteral("T"));
        hub().setSetting(QStringLiteral("EstoqueNegativo"), QStringLiteral("F"));
        hub().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("0"));
        hub().setSetting(QStringLiteral("PrecoCliente"), QString());
        hub().setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("N"));
        hub().setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        // Built after the settings and rows above, so that anything it reads while being
        // constructed is already in place.
        db = std::make_unique<workshop::internal::TOficinaDb>(hub(), tela);
        // The orders were cleared above, so this opens on no existing order.
        db->AbrirDocumento(QStringLiteral("LOJA"), QStringLiteral("--"));
    }
    void TearDown() override { db.reset(); }

    // A new header of the kind ("OS" or "OR") for the customer, saved.
    QString novo(const QString& kind = QStringLiteral("OS"), const QString& cliente = QStringLiteral("CLIENTE A"))
    {
        tela.numero_ = kind + QStringLiteral("-________/__");
        db->Os.append();
        db->Os.fieldByName(QStringLiteral("CLIENTE")).setAsString(cliente);
        db->Os.post();
        // The number is read from the fake again after the post, so one assigned through setNumero
        // during the save is the one opened and returned.
        db->AbrirDocumento(QStringLiteral("LOJA"), tela.numero_);
        return tela.numero_;
    }
    // A line typed as the grid types it, and saved (false: refused).
    bool linha(const QString& codigo, const QString& qtde, const QString& unidade = {})
    {
        const bool ok = runs([&] {
            db->OsDetalhe.append();
            // The code is typed first, then the unit if given, then the quantity, so the quantity
            // is entered with product and unit already chosen.
            db->digitar(db->OsDetalhe, QStringLiteral("CODIGO"), codigo);
            if (!unidade.isEmpty())
                db->digitar(db->OsDetalhe, QStringLiteral("UNIDADE"), unidade);
            db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), qtde);
            db->OsDetalhe.post();
        });
        // A refused line may still be in edit; cancelling it leaves the dataset free for the next
        // append.
        if (!ok && db::editing(db->OsDetalhe))
            db->OsDetalhe.cancel();
        return ok;
    }
    // Reads the table and not the module's datasets, so it shows only stock movements that were
    // written.
    QString saldo(const QString& codigo) { return value(QStringLiteral("select saldo from estoque where codigo='") + codigo + QStringLiteral("'")); }
};

} // namespace testing_support
