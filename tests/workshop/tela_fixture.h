#pragma once
// The workshop screen on a test database, opened as the menu opens it, with
// the supervisor's answer given by the test and helpers that type as the
// attendant does.
#include "routine_fixture.h"
#include "spawnself.h"
#include "platform/db/crashpoint.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/registerscreen.h"
#include "shell/hub/context.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/dialogs/f3sql.h"
#include "printing/api/preview.h"
#include "platform/print/systemprinters.h"
#include "shell/hub/printers.h"
#include "workshop/listaveiculos.h"
#include "workshop/oficinapendente.h"
#include "workshop/oficinaservico.h"
#include <QCheckBox>
#include <QTableView>
#include <QTimer>
#include "workshop/workshop_api.h"
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <csignal>

using namespace Qt::StringLiterals;
using workshop::internal::TOficinaServico;

namespace testing_support {


// The screen with the supervisor's answer given by the test.
class TelaComLiberacao : public TOficinaServico {
public:
    using TOficinaServico::TOficinaServico;
    QStringList liberacoes;
    bool libera = true;
    bool liberar(const QString& legenda, const QString& direito, const QString&) override
    {
        liberacoes << legenda + u"|"_s + direito;
        return libera;
    }
};

class TelaOficina : public RoutineTest<TelaOficina> {
public:
    static QString prefix() { return u"oftela"_s; }
    static QStringList tables()
    {
        return {u"os"_s,      u"osdet"_s,   u"estoque"_s, u"serie"_s,    u"seriecp"_s, u"unidade"_s,  u"kit"_s,
                u"recpag"_s,  u"hstconta"_s, u"contador"_s, u"empresa"_s, u"cliente"_s, u"vendedor"_s, u"dolar"_s,
                u"veiculos"_s, u"tributo"_s, u"estado"_s,  u"configgr"_s, u"tiposer"_s, u"moviment"_s,
                u"formapag"_s, u"conta"_s,    u"banco"_s};
    }

protected:
    QPointer<TelaComLiberacao> tela;

    void SetUp() override
    {
        ui::setPacingScale(0);
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        clear({u"os"_s, u"osdet"_s, u"estoque"_s, u"recpag"_s, u"contador"_s, u"cliente"_s, u"vendedor"_s, u"veiculos"_s,
               u"configgr"_s, u"empresa"_s, u"unidade"_s, u"moviment"_s});
        run(u"insert into contador (recno,anoatual,os,orcamento) values (1,'26',1,1)"_s);
        run(u"insert into empresa (descricao) values ('LOJA')"_s);
        run(u"insert into configgr (NumeroOsInicial,NomeLabelPlaca) values (1,'Placa')"_s);
        run(u"insert into cliente (fantasia,nome,preco) values ('CLIENTE A','CLIENTE A',''), ('CLIENTE B','CLIENTE B','')"_s);
        run(u"insert into vendedor (nome,percentual) values ('JOAO',0)"_s);
        run(u"insert into unidade (descricao,relacao,unidade) values ('UN',1,'UN')"_s);
        run(u"insert into estoque (empresa,codigo,descricao,unidade,saldo,precovenda,tipoproduto) values "
            "('LOJA','P1','PECA UM','UN',100,10,'Produto')"_s);
        // What a first order needs besides: a payment form and a bank account.
        clear({u"formapag"_s, u"conta"_s, u"banco"_s});
        run(u"insert into formapag (descricao) values ('DINHEIRO')"_s);
        run(u"insert into banco (codigo,descricao) values ('237','BRADESCO')"_s);
        run(u"insert into conta (clienteconta,tipo,nomebanco) values ('BRADESCO AG 1','C','BRADESCO')"_s);
        shell::HubContext& d = hub();
        d.setSetting(u"DataDisplay"_s, u"10/03/2026"_s);
        d.setSetting(u"DataHoraDisplay"_s, u"10/03/2026 14:30:00"_s);
        d.setSetting(u"EmpresaPadrao"_s, u"LOJA"_s);
        d.setSetting(u"VendaVendedor"_s, u"JOAO"_s);
        d.setSetting(u"MultiEmpresa"_s, u"N"_s);
        d.setSetting(u"EstoqueNegativo"_s, u"F"_s);
        d.setSetting(u"DescontoMaximo"_s, u"0"_s);
        d.setSetting(u"Decimais"_s, u"2"_s);
        d.setSetting(u"TipoOficina"_s, u"VEICULO"_s);
        d.setSetting(u"ConverterDolar"_s, u"T"_s);  // prices in reais
        d.setSetting(u"PrecoCliente"_s, QString());
        d.ListaConfigRede.clear();
        d.ListaDireitos = {u"oficinaordemservicoincluir"_s, u"oficinaorcamentoincluir"_s, u"oficinaordemservicoalterar"_s,
                           u"oficinaorcamentoalterar"_s, u"servicoitensincluir"_s};
    }
    void TearDown() override
    {
        // The previews of the notes printed.
        for (QDialog* d : printing::openPreviews())
            d->close();
        delete tela.data();
        ui::MessageBoxScript::clear();
    }

    TelaComLiberacao& abrir()
    {
        delete tela.data();
        tela = new TelaComLiberacao(hub());
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
        tela->FormaAtende(u"N"_s);
        return *tela;
    }
    // Types into a header field as the user does, and leaves it with Enter.
    void digita(const QString& campo, const QString& texto)
    {
        auto* e = tela->findChild<QLineEdit*>(campo);
        ASSERT_TRUE(e) << campo.toStdString();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // A new document of the kind for CLIENTE A, saved: its number.
    QString novo(bool orcamento)
    {
        EXPECT_TRUE(ok([&] { orcamento ? tela->ORNovoClick() : tela->OSNovoClick(); })) << boxTexts().join(u'\n').toStdString();
        // The customer comes from the account screen ("F3 Clientes").
        tela->escolherCliente(u"CLIENTE A"_s);
        EXPECT_TRUE(ok([&] { tela->GravarClick(); })) << boxTexts().join(u'\n').toStdString();
        return tela->numero();
    }
    static bool ok(const std::function<void()>& f) { return ui::runGuarded(f); }
    // The program's only printer, a file (raw documents land in it);
    // semImpressoras gives the machine's printers back.
    void impressoraEmArquivo(const QString& nome, const QString& arquivo)
    {
        print::overrideSystemPrinters(true, {}, {});
        print::setLocalPrinters({{nome, arquivo}});
        hub().printers().CheckInstalledPrinters();
        hub().printers().LoadPrinterNames();
        hub().setSetting(u"NomeImpressoraPadrao"_s, nome);
    }
    static void semImpressoras()
    {
        print::overrideSystemPrinters(false);
        print::setLocalPrinters({});
    }
    // A line typed into the item grid's code and quantity, and saved.
    ::testing::AssertionResult linha(const QString& codigo, const QString& qtde)
    {
        const bool feita = ok([&] {
            tela->DbgVendaEnter();
            tela->db().OsDetalhe.append();
            tela->db().digitar(tela->db().OsDetalhe, u"CODIGO"_s, codigo);
            tela->db().digitar(tela->db().OsDetalhe, u"QTDE"_s, qtde);
            tela->db().OsDetalhe.post();
        });
        if (feita)
            return ::testing::AssertionSuccess();
        if (db::editing(tela->db().OsDetalhe))
            tela->db().OsDetalhe.cancel();
        return ::testing::AssertionFailure() << boxTexts().join(u'\n').toStdString();
    }
};

} // namespace testing_support
