#include "shell/settings.h"
#include <vector>

namespace shell {

const std::vector<SettingDefault>& hubSettingDefaults()
{
    static const std::vector<SettingDefault> table = {
        // program and machine
        {"DriveLocal", "C:"},
        {"DorozerevAdazede", ""},
        {"PlataformaNome", "WINDOWS"},
        {"InfoMaquina", "InfoMaquina"},
        {"DataBase", ""},
        {"NomeModulo", ""},
        {"NomeModuloResumido", ""},
        {"VersaoModulo", ""},
        {"VersaoResumida", ""},
        {"TipoMicro", "UNICO"},
        {"CaixaOffAtivado", ""},
        {"UltimaCarga", ""},
        {"IpRemoto", ""},
        {"ServidorZivara", "N"},
        {"UsuarioRede", "root"},
        {"UsuarioLocal", "root"},
        {"ConexaoAtiva", "NAO"},
        {"Altura", "0"},
        {"IpServidor", ""},
        {"IpLocal", ""},
        {"NomeMicro", ""},
        // logged user
        {"ApelidoUsuario", ""},
        {"NomeUsuarioCompleto", ""},
        {"TipoUsuario", ""},
        {"SenhaUsuario", ""},
        {"Setor", ""},
        {"SexoUsuario", ""},
        {"EmailUsuario", ""},
        {"EmailSenha", ""},
        {"EmailAssinatura", ""},
        {"UsuarioLiberadorSenha", ""},
        {"DesligadoAnormal", ""},
        // working date and time
        {"DataDisplay", ""},
        {"DataHoraDisplay", ""},
        {"HoraDisplay", ""},
        // backup
        {"HoraBackup", ""},
        {"HoraHint", ""},
        {"DataHoraUltimoBackup", ""},
        {"RestauraBackup", ""},
        // company and configuration
        {"EmpresaPadrao", ""},
        {"NomeEmpresa", "Nome Completo de sua Empresa"},
        {"EnderecoEmpresa1", "Endereço Empresa 1"},
        {"EnderecoEmpresa2", "Endereço Empresa 2"},
        {"CidadePadrao", "SÃO PAULO"},
        {"EstadoEmpresa", "SP"},
        {"MultiEmpresa", "N"},
        {"Decimais", "2"},
        {"DisplayFinanceiro", "#,##0.00"},
        {"FormatoData", "dd/mm/yyyy"},
        {"Juros", "0"},
        {"GlobalPais", "BRASIL"},
        {"GlobalMoeda", "R$"},
        {"MoedaSingular", ""},
        {"MoedaPlural", ""},
        {"FuncionarioVirtual", "DEVEZI"},
        {"ImpressoraNotaFiscal", ""},
        {"EnderecoFtp", ""},
        {"UsuarioFtp", ""},
        {"SenhaFTP", ""},
        {"FilialFTP", ""},
        {"MatrizFtp", ""},
        {"ExibirTipoCliente", ""},
        {"VersaoEspecial", ""},
        {"TempoRefreshPocket", ""},
        {"AlturaCodigoBarra", "100"},
        {"LarguraCodigoBarra", "100"},
        // printing
        {"ImpressoraAtual", "0"},
        {"ImpressoraNova", "0"},
        {"NomeImpressoraPadrao", ""},
        {"DefaultImpressao", "SIM"},
        {"ComprimentoPapelImpressora", "210"},
        {"AlturaPapelImpressora", "297"},
        {"PaginaInicial", ""},
        {"PaginaFinal", ""},
        {"SaidaRelato", ""},
        {"TituloNotaA4", ""},
        // counter and documents
        {"SistemaAtivo", ""},
        {"SistemaStatus", ""},
        {"LastBuy", ""},
        {"Documento", ""},
        {"NumeroDocumento", ""},
        {"NumeroNota", "0"},
        {"NotaInicio", "0"},
        {"NotaFim", "0"},
        {"NumeroOrcamento", ""},
        {"Placa", ""},
        {"Produto", "Produto"},
        {"PrecoVenda", ""},
        {"PrecoEscolhido", ""},
        {"PrecoCliente", ""},
        {"NomeCliente", ""},
        {"ClienteCodigo", ""},
        {"Contato", ""},
        {"Telefone", ""},
        {"ClienteEmail", ""},
        {"VendedorEmail", ""},
        {"ClienteLiberado", "F"},
        {"LimiteCredito", ""},
        {"LimiteDisponivel", ""},
        {"LimiteRestante", ""},
        {"VidaCliente", ""},
        {"AtividadeCliente", ""},
        {"FormaPagamento", ""},
        {"FormaPagamentoCliente", ""},
        {"PagamentoLancado", "N"},
        {"DiasContarFidelidade", ""},
        {"FormaPagFidelidade", ""},
        {"VencimentoFidelidade", ""},
        {"CampoSenhaLiberacao", ""},
        {"EmpresaBaixa", ""},
        {"EmpresaCaptura", ""},
        {"Filtro", ""},
        {"RecnoRuzavir", ""},
        // time clock
        {"EntradaManha", ""},
        {"SaidaManha", ""},
        {"EntradaTarde", ""},
        {"SaidaTarde", ""},
        // messenger
        {"UsuarioMensagemSinalo", ""},
    };
    return table;
}

Settings::Settings()
{
    for (const SettingDefault& d : hubSettingDefaults())
        declare(QString::fromUtf8(d.name), QString::fromUtf8(d.defaultValue));
}

QString Settings::value(const QString& name) const
{
    const auto it = entries_.constFind(name.toLower());
    return it == entries_.cend() ? QString() : it->value;
}

void Settings::setValue(const QString& name, const QString& value)
{
    Entry& e = entries_[name.toLower()];
    if (e.name.isEmpty())
        e.name = name;
    e.value = value;
}

bool Settings::contains(const QString& name) const { return entries_.contains(name.toLower()); }

void Settings::declare(const QString& name, const QString& defaultValue)
{
    const QString key = name.toLower();
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.insert(key, Entry{name, defaultValue, defaultValue});
        return;
    }
    it->defaultValue = defaultValue;
}

QString Settings::defaultOf(const QString& name) const
{
    const auto it = entries_.constFind(name.toLower());
    return it == entries_.cend() ? QString() : it->defaultValue;
}

void Settings::reset()
{
    for (Entry& e : entries_)
        e.value = e.defaultValue;
}

QStringList Settings::names() const
{
    QStringList out;
    for (const Entry& e : entries_)
        out << e.name;
    return out;
}

int Settings::integer(const QString& name) const
{
    bool ok = false;
    const int n = value(name).trimmed().toInt(&ok);
    return ok ? n : 0;
}

namespace {
const Settings* current = nullptr;
}

const Settings& currentSettings()
{
    static const Settings defaults;
    return current ? *current : defaults;
}

void makeSettingsCurrent(const Settings* store) { current = store; }

void releaseCurrentSettings(const Settings* store)
{
    if (current == store)
        current = nullptr;
}

} // namespace shell
