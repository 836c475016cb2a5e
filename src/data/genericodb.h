#pragma once
#include "platform/db/query.h"
#include "shell/settingkeys.h"
#include <QObject>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class QWidget;

namespace shell {
class HubContext;
}

namespace data {

// The central data module: one instance for the run. It fills the hub's
// table-builder registry, holds the datasets on the main tables and the
// scratch queries lent to callers, and runs the table walks.
class TGenericoDb : public QObject {
    Q_OBJECT
public:
    explicit TGenericoDb(shell::HubContext& hub, QObject* parent = nullptr);
    ~TGenericoDb() override;

    shell::HubContext& hub() const { return hub_; }

    // The creation steps: registry, short date format, the start-up audit
    // row, leftover scratch tables, the multi-company flag.
    void CadastrosCreate();

    // The registry names in slot order.
    static const QStringList& registryNames();
    // Runs the builder of one registry entry (nothing when its definition is
    // not part of the program).
    void runBuilder(const QString& registryName, bool withSender);

    // The walks over the registry: every entry (workstation entries with a
    // sender), the workstation entries, the scratch entries.
    void CriaTodosArquivos();
    void CriaTodosArquivosLocais();
    void CriaTodosArquivosTmp();
    // Set by Esc on the hub: the running walk stops after its table.
    bool stopWalk = false;

    // maintenance and business services
    // Counters of `contador` (and of each company in `empresa`) set to the
    // highest numbers stored for their kinds; a counter whose select failed
    // keeps its value. Short document numbers widened to eight digits and
    // missing years filled (workstation database). A second run changes
    // nothing.
    void DefinindoNumeracao();
    void AjustaNumero();
    // Upgrade fix-ups: NULL companies of the movement tables made empty; the
    // stored option trees (network, workstation) brought into line with the
    // catalogue lines given (new options appended with their default,
    // withdrawn ones removed); old ledger kinds remapped.
    void AjustaEmpresa();
    void VerificaConfiguracaoRedeNova(const QStringList& catalogue);
    void VerificaConfiguracaoLocalNova(const QStringList& catalogue);
    void Translacao();
    // Account balances into the scratch table `saldo`, one row per account,
    // entries positive and exits negative: the archived ledger alone, and
    // the balance before a date ("dd/mm/yyyy") of one account or (empty) of
    // all. Mode "SIM" counts reconciled rows only; `companies`, when given,
    // is the condition on the rows' Empresa ("(Empresa='A' or ...)").
    void CalculaSaldoHistorico(const QString& account, const QString& mode, const QString& companies = {});
    double CalculaSaldoAnterior(const QString& account, const QString& date, const QString& mode,
                                const QString& companies = {});
    // The proposed code of a new customer: the greatest code plus one, ten
    // digits.
    QString ProximoCodigoCliente();

    // ---------------------------------------------------------- configuration rows, document numbers, rights, versions
    // The catalogues compiled into the program (option lines of the network
    // and of the workstation, rights lines), declared as the hub's texts
    // "ConfigBase", "ConfigBaseLocal" and "SenhaBase"; a text already set is
    // kept. Every routine below that reads a catalogue declares them first.
    void CarregaCatalogos();
    // The lines of a catalogue text of the hub (ConfigBase, ConfigBaseLocal,
    // SenhaBase), blank lines left out.
    QStringList catalogueLines(shell::cfg::TextSetting catalogue) const;
    // The option upkeep of configgr.configuracao and configgrl.configuracaolocal
    // with the catalogues of the program.
    void VerificaConfiguracaoRedeNova();
    void VerificaConfiguracaoLocalNova();
    // Carries older configuration tables into the row of `target` and drops
    // them: one-character columns set the option lines of their key, other
    // filled columns go to the column of the same name.
    void MigraConfiguracaoAntiga(db::Connection& connection, const QStringList& tables, const QString& target,
                                 const QString& optionColumn);
    // Every user's rights lines brought in line with the rights catalogue.
    void VerificaDireitosNovos();
    // The configuration loads of the login: the network row (which then
    // loads the workstation row) and the workstation row.
    void CarregaConfiguracao();
    void CarregaConfiguracaoLocal();

    // The next document number of a kind for a company, never stored yet in
    // `tabela` ("VN-00000123/24"); also left in NumeroGerado. The counter is
    // advanced in one statement, so workstations never draw the same
    // number. Empty for an unknown kind. Throws db::Error when the counter
    // row cannot be advanced.
    QString GeraNumero(const QString& empresa, const QString& tipo, const QString& tabela,
                       const QString& sufixoCaixa = QString());
    // The yearly document number "DC-00012/07" of the ledger postings:
    // `contador.NumDocumento` starts again at 1 when the working year
    // differs from `contador.AnoAtual`, in the one statement that advances
    // it. A counter above 99999 is written in full.
    QString NumeroDocumentoAnual();
    QString NumeroGerado;

    // The start-up version check: builds or restructures the tables of a
    // newer program and records its version. False when the program must
    // end (after its own message).
    bool AtualizaVersao(const QString& modulo, const QString& versaoPrograma, const QString& tabelaLocal,
                        const QString& colunaLocal, const QString& tabelaRede, const QString& colunaRede);
    // "4.50.000-5" gives "4.50.000-005", "4.50.000" gives "4.50.000000".
    static QString VersaoNumerica(const QString& version);
    // The highest version recorded by the other modules of the family in a
    // configuration row, with its text and module name (0 when none).
    void MaiorVersaoModulo(db::Connection& connection, const QString& table);
    qint32 MaiorVersaoNumero = 0;
    QString MaiorVersaoTexto;
    QString MaiorVersaoNome;

    // companies a user may see
    // Works out the companies the logged user may see (his `visiemp` rows,
    // or every company when he has none) after each login: fills
    // EmpresaGrupo (every company, by name), the hub's EmpresaVisivel, the
    // scratch table `empresav` and FiltroEmpresaVisivel.
    void EmpresaAcesso();
    QStringList EmpresaGrupo;
    // "(Empresa='A' or Empresa='B')" for the visible companies (names
    // quoted by the db layer); empty when none is visible.
    QString FiltroEmpresaVisivel;
    // The same condition on `column` ("t.Empresa" for a table's alias).
    static QString CompanyFilter(const QStringList& companies, const QString& column = QStringLiteral("Empresa"));
    // The condition a report joins to keep to the companies the user may
    // see, whatever companies its panel ticks: FiltroEmpresaVisivel, or
    // "(1=0)" when he may see none; empty when the shop keeps one company
    // or he may see every company of the group.
    QString visibleCompaniesOnly() const;

    // Why the last write of a rule failed, for a caller whose transaction it
    // joined (the caller rolls back and then logs it).
    QString lastWriteError;

    // Datasets on the main tables.
    db::Query Empresa, EmpresaV, HstRecPag, Estoque, Venda, Contador, Validade, Versao, VendaDet, MovTanque,
        Cliente, FormaPag, ImpNF, RecPag, Kit, Saldo, ConfigSenha, SenhaGr, OficialFree;
    // Scratch queries; the routine that uses one sets its statement (and,
    // for the second group, its connection).
    db::Query EstoqueFree, DetalheFree, VendaFree, ArqRedeFree, ClienteFree, ArqFree, FormaFree, RecPagFree,
        SenhaFree, ConversaFree, KitFree, SerieFree, UnidadeFree, FuncaoFree, PreContaFree;
    db::Query VendedorFree, ConfigFree, UsuarioFree, PocketFree, TmpFree, PetraxFree, PocketOf, TermFree,
        ProjetoFree, EtapaFree, OcorrenciaFree, FornecFree, DuredivFree, CaixaFree;

private:
    void walk(const std::function<bool(const QString&)>& take, bool senderForAll);
    // How deep this module's recounts hold the network-wide recount lock.
    friend class RecountLock;
    int recountDepth_ = 0;
    shell::HubContext& hub_;
};

// The data module of `hub`: the one made last for it and still alive. A hub
// that has none gets one of its own on first use, which goes with the hub.
TGenericoDb& moduleOf(shell::HubContext& hub);

// The company name a new shop's configuration row holds until the shop
// names itself.
QString companyNamePlaceholder();

namespace internal {
// The data modules alive, in the order they were made.
const std::vector<TGenericoDb*>& liveModules();
} // namespace internal

} // namespace data
