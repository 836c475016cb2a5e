// Rename cascades: the tables that store a lookup text, renamed with it.
// A text step shows the progress panel, "" hides it; a target "table.column"
// is one statement "update table set column=new where column=old".
#include "lookup/lookupdefs.h"

namespace lookup::internal {

namespace {

// Builds the ordered step lists that carry a changed lookup text into the tables holding copies of
// it, and finds the list for a dataset. say, hide, upd and updWithCopy each make one step,
// cascadeDefs strings the steps together once, and cascadeDef picks an entry by dataset name. The
// steps are plain data; nothing here runs SQL or draws the panel. Order within a list matters,
// because a message stays up for the updates behind it until another text or a hide step replaces
// it.
CascadeStep say(const char* text) { return {.text = text}; }
// The empty text is set on purpose: upd leaves .text out altogether, so an update does not count
// as a request to hide the panel. Every list below ends with this step, otherwise the last message
// would stay on screen after the cascade.
CascadeStep hide() { return {.text = ""}; }
// With the default guard the step carries no condition. For example, upd("ponto.motivo") with a
// rename from A to B stands for: update ponto set motivo=B where motivo=A. One step names one
// column, so a table with several copies of the text needs one step for each of them.
CascadeStep upd(const char* target, StepGuard guard = StepGuard::None) { return {.target = target, .guard = guard}; }
// A table of the payment forms, on the network and on the workstation's copy.
CascadeStep updWithCopy(const char* target) { return {.target = target, .workstationCopy = true}; }

// Gives the twelve Titulo entries the same three steps, varying just the produtos column: Titulo01
// goes with Caracteristica01, and so on up to Titulo12 with Caracteristica12. A change to the
// message or the order here reaches all twelve.
std::vector<CascadeStep> titleSteps(const char* target)
{
    // The vector keeps the order of the braces, so the message comes before the update it
    // announces and the panel closes after it.
    return {say("Alterando Titulo em Itens de Produção !!!"), upd(target), hide()};
}

} // namespace

// Holds one entry per renameable dataset: its name, the column whose change matters, a flag that
// is true for FormaPag alone, and the steps. Updates match the old text exactly, so renaming A to
// B where rows with B already exist merges the two groups, and a later rename of B moves both.
// Repeating a finished cascade with the same texts finds no rows left with A, unless some were
// written since.
const std::vector<CascadeDef>& cascadeDefs()
{
    // These five messages are shared by the Tributo and Unidade entries, which walk the same
    // tables in the same order: estoque, vendadet, dethst, osdet, osdethst. They have to be
    // declared ahead of defs because its initialiser reads them.
    static const char* const kFiveStock = "Alterando Estoque Não Interrompa - 1/5";
    static const char* const kFiveSale = "Alterando Detalhe Venda Ativo Não Interrompa - 1/5";
    static const char* const kFiveSaleHst = "Alterando Detalhe Venda Histórico Não Interrompa - 1/5";
    static const char* const kFiveOs = "Alterando Ordem de Serviço Ativo Não Interrompa - 1/5";
    static const char* const kFiveOsHst = "Alterando Ordem de Serviço Histórico Não Interrompa - 1/5";
    // Indica narrows its recpag update through .extra, text that continues the where clause: where
    // Cliente=old and (Tipo='1' or Tipo='3'). The leading space keeps it apart from the condition
    // before it. The parentheses are needed because "and" binds tighter than "or"; without them
    // every row with Tipo 3 would take the new name. In FormaPag the fourth message carries the
    // same guard as its update, so both depend on one condition. Bairro and Cidade touch three
    // cliente columns in separate statements, as a customer may hold the old text in just one of
    // them.
    static const std::vector<CascadeDef> defs = {
        {"PontoOco", "descricao", false, {say("Alterando Ocorrência em Ponto Eletrônico"), upd("ponto.motivo"), hide()}},
        {"Natureza", "codigo", false,
         {say("Alterando Natureza em Movimento - 1/5"), upd("venda.natureza"),
          say("Alterando Natureza em Detalhe do Movimento - 2/5"), upd("vendadet.natureza"),
          say("Alterando Natureza em Detalhe do Movimento - 3/5"), upd("estoque.natureza"),
          say("Alterando Natureza em Detalhe do Movimento - 4/5"), upd("os.natureza"),
          say("Alterando Natureza em Detalhe do Movimento - 5/5"), upd("osdet.natureza"), hide()}},
        {"Grupo", "DESCRICAO", false,
         {say("Alterando Grupo em Estoque Não Interrompa - 1/2"), upd("estoque.grupo"),
          say("Alterando Grupo em Grupo x Subgrupo Não Interrompa - 2/2"), upd("grusub.grupo"), hide()}},
        {"SubGrupo", "DESCRICAO", false,
         {say("Alterando Sub Grupo em Estoque Não Interrompa - 1/2"), upd("estoque.subgrupo"),
          say("Alterando Sub Grupo em Grupo x Subgrupo Não Interrompa - 2/2"), upd("grusub.subgrupo"), hide()}},
        {"Tributo", "CODIGO", false,
         {say(kFiveStock), upd("estoque.Tributaria"), say(kFiveSale), upd("vendadet.SitTrib"), say(kFiveSaleHst),
          upd("dethst.SitTrib"), say(kFiveOs), upd("osdet.SitTrib"), say(kFiveOsHst), upd("osdethst.SitTrib"), hide()}},
        {"FormaPag", "descricao", true,
         {say("Alterando Forma de Pagamento em Lançamento de Contas [ 1 / 4 ]"), upd("recpag.Formapagamento"),
          say("Alterando Forma de Pagamento em Histórico de Lançamento de Contas [ 2 / 4 ]"), upd("hstconta.Formapagamento"),
          say("Alterando Forma de Pagamento em Clientes [ 3 / 4 ]"), upd("cliente.FormaPagamento"),
          {.text = "Alterando forma de Pagamento em Atendimento de Saude Ocupacional [ 4 / 4 ]", .guard = StepGuard::TableAtendesa},
          upd("atendesa.FormaPagamento", StepGuard::TableAtendesa), hide()}},
        {"IcAtividade", "nomeatividade", false,
         {say("Alterando Atividade em Atendimento !!!"), upd("concluid.resumoproblema"), upd("atendcli.resumoproblema"), hide()}},
        {"Unidade", "DESCRICAO", false,
         {upd("unidade.Unidade"), say(kFiveStock), upd("estoque.Unidade"), say(kFiveSale), upd("vendadet.Unidade"),
          say(kFiveSaleHst), upd("dethst.Unidade"), say(kFiveOs), upd("osdet.Unidade"), say(kFiveOsHst),
          upd("osdethst.Unidade"), hide()}},
        {"Assunto", "assunto", false,
         {say("Alterando Assunto em Atendimento !!!"), upd("atendcli.assunto"), upd("concluid.assunto"), hide()}},
        {"Setor", "descricao", false,
         {say("Alterando Setor nos Direitos !!!"), upd("senhagr.setor"), say("Alterando nos Vendedores !!!"),
          upd("vendedor.setor"), say("Alterando em usuários !!!"), upd("usuario.setor"), say("Alterando em Projetos !!!"),
          upd("projeto.setor"), say("Alterando em Atendimentos Concluídos !!!"), upd("concluid.setor"),
          say("Alterando em Atendimentos Pendentes !!!"), upd("atendcli.setor"), say("Alterando em Revendas !!!"),
          upd("revenda.setor"), hide()}},
        {"EspDente", "descricao", false,
         {say("Alterando Especialidade em Dentista !!!"), upd("dentista.especialidade"), hide()}},
        {"Banco", "DESCRICAO", false, {say("Alterando Banco em Conta Corrente !!!"), upd("conta.nomebanco"), hide()}},
        {"Civil", "descricao", false, {say("Alterando Estado Civil em Cliente !!!"), upd("cliente.civil"), hide()}},
        {"Categoria", "categoria", false, {say("Alterando Categoria no Estoque !!!"), upd("estoque.categoria"), hide()}},
        {"Convenio", "PLANOSAUDE", false,
         {say("Alterando Convênio em Procedimentos !!!"), upd("procede.planosaude"), say("Alterando Convênio em Pacientes !!!"),
          upd("radiog.PlanoSaude"), say("Alterando Convênio em Indíce !!!"), upd("convenious.PlanoSaude"), hide(),
          say("Alterando Plano de Saúde em Cliente. Aguarde um Instante !!!"), upd("cliente.PlanoSaude"), hide(),
          say("Alterando Plano de Saúde em Cliente Potencial. Aguarde um Instante !!!"), upd("clipot.PlanoSaude"), hide()}},
        {"Extra1", "DESCRICAO", false, {say("Alterando Extra 1 no Estoque !!!"), upd("estoque.EstoqueExtra1"), hide()}},
        {"Extra2", "DESCRICAO", false, {say("Alterando Extra 2 no Estoque !!!"), upd("estoque.EstoqueExtra2"), hide()}},
        {"Extra3", "DESCRICAO", false, {say("Alterando Extra 3 no Estoque !!!"), upd("estoque.EstoqueExtra3"), hide()}},
        {"Funcao", "DESCRICAO", false,
         {say("Alterando Função em Funcionários / Vendedores !!!"), upd("vendedor.Tipo"), upd("cliente.profissao"), hide()}},
        {"Situacao", "SITUACAO", false, {say("Alterando Situação no Pós-Venda !!!"), upd("posvenda.Situacao"), hide()}},
        {"Indica", "INDICACAO", false,
         {say("Alterando Indicador em Contas a Pagar / Pagas !!!"),
          {.target = "recpag.Cliente", .extra = " and (Tipo='1' or Tipo='3')"}, hide(),
          say("Alterando Indicação em Cliente. Aguarde um Instante !!!"), upd("cliente.Indicacao"), hide(),
          say("Alterando Indicação em Cliente Potencial. Aguarde um Instante !!!"), upd("clipot.Indicacao"), hide(),
          say("Alterando Indicação em Cliente StandBy. Aguarde um Instante !!!"), upd("clistdby.Indicacao"), hide()}},
        {"Procede", "DESCRICAO", false, {say("Alterando Convênio em Pacientes !!!"), upd("radiogdt.Ocorrencia"), hide()}},
        {"Titulo01", "DESCRICAO", false, titleSteps("produtos.Caracteristica01")},
        {"Titulo02", "DESCRICAO", false, titleSteps("produtos.Caracteristica02")},
        {"Titulo03", "DESCRICAO", false, titleSteps("produtos.Caracteristica03")},
        {"Titulo04", "DESCRICAO", false, titleSteps("produtos.Caracteristica04")},
        {"Titulo05", "DESCRICAO", false, titleSteps("produtos.Caracteristica05")},
        {"Titulo06", "DESCRICAO", false, titleSteps("produtos.Caracteristica06")},
        {"Titulo07", "DESCRICAO", false, titleSteps("produtos.Caracteristica07")},
        {"Titulo08", "DESCRICAO", false, titleSteps("produtos.Caracteristica08")},
        {"Titulo09", "DESCRICAO", false, titleSteps("produtos.Caracteristica09")},
        {"Titulo10", "DESCRICAO", false, titleSteps("produtos.Caracteristica10")},
        {"Titulo11", "DESCRICAO", false, titleSteps("produtos.Caracteristica11")},
        {"Titulo12", "DESCRICAO", false, titleSteps("produtos.Caracteristica12")},
        {"Ccustop", "DESCRICAO", false,
         {say("Alterando Centro de Resultado em Centro de Reultado x Plano de Contas. Aguarde um Instante !!!"),
          upd("prisec.Principal"), upd("rateio.PrincipalRatiar"), hide(),
          say("Alterando Centro de Resultado no Financeiro. Aguarde um Instante !!!"), upd("recpag.CustoPrincipal"), hide(),
          say("Alterando Centro de Resultado no Financeiro Histórico. Aguarde um Instante !!!"), upd("hstconta.CustoPrincipal"),
          hide()}},
        {"CcustoS", "DESCRICAO", false,
         {say("Alterando Plano de Contas em Centro de Resultado x Plano de Contas. Aguarde um Instante !!!"),
          upd("prisec.Secundario"), upd("rateio.SecundarioRatiar"), upd("rateio.Secundario"), hide(),
          say("Alterando Plano de Contas no Financeiro. Aguarde um Instante !!!"), upd("recpag.CustoSecundario"), hide(),
          say("Alterando Plano de Contas no Financeiro Histórico. Aguarde um Instante !!!"), upd("hstconta.CustoSecundario"),
          hide()}},
        {"Conta", "CLIENTECONTA", false,
         {say("Alterando Conta Corrente no Financeiro. Aguarde um Instante !!!"), upd("recpag.ClienteConta"), hide(),
          say("Alterando Plano de Contas no Financeiro Histórico. Aguarde um Instante !!!"), upd("hstconta.ClienteConta"), hide(),
          say("Alterando Conta Corrente em Forma de Pagamento. Aguarde um Instante !!!"), updWithCopy("formapag.clienteconta"),
          hide()}},
        {"TipoCli", "TIPO", false,
         {say("Alterando Tipo de Cliente em Cliente. Aguarde um Instante !!!"), upd("cliente.TipoCli"),
          upd("clicont.status", StepGuard::ClicontFile), hide()}},
        {"Ciente", "descricao", false,
         {say("Alterando Origem da Indicação em Cliente. Aguarde um Instante !!!"), upd("cliente.ciente"), hide()}},
        {"Bairro", "bairro", false,
         {say("Alterando Bairro em Clientes. Aguarde um Instante !!!"), upd("fornec.bairro"), upd("amigos.bairro"),
          upd("clipot.bairro"), upd("cliente.bairro"), upd("cliente.bairrocob"), upd("cliente.bairrocomercial"), hide()}},
        {"Cidade", "cidade", false,
         {say("Alterando Cidade em Clientes. Aguarde um Instante !!!"), upd("fornec.Cidade"), upd("amigos.Cidade"),
          upd("clipot.Cidade"), upd("cliente.Cidade"), upd("cliente.Cidadecob"), upd("cliente.Cidadecomercial"), hide()}},
        {"Atividad", "ATIVIDADE", false,
         {say("Alterando Atividade em Cliente. Aguarde um Instante !!!"), upd("cliente.Atividade"), hide()}},
        {"ServicoSa", "SERVICO", false,
         {say("Alterando Serviço em Atendimento Saúde Ocupacional. Aguarde um Instante !!!"),
          upd("atendesa.Exame", StepGuard::TableAtendesa), upd("servicosa.Servico"), {.guard = StepGuard::RefreshDataset},
          hide()}},
        {"ExameSa", "EXAME", false,
         {say("Alterando Exame em Atendimento Saúde Ocupacional. Aguarde um Instante !!!"), upd("atendeex.ExameComplementar"),
          upd("examesa.Exame"), {.guard = StepGuard::RefreshDataset}, hide()}},
    };
    // cascadeDef hands out pointers into this vector. They stay valid because it is static and
    // const, so its elements do not move after the first call.
    return defs;
}

// Searches the table from the top and returns the first entry whose name matches, so a second
// entry for the same dataset would never be reached. The result points into the static table; the
// caller does not own it and must not delete it.
const CascadeDef* cascadeDef(const QString& dataset)
{
    // The loop variable has to stay a reference: its address is returned, and a copy would be gone
    // once the function ends. The comparison ignores case but covers the whole name, so "ccustos"
    // finds CcustoS and not Ccustop, while "Titulo1" finds nothing because the entry is Titulo01.
    for (const CascadeDef& d : cascadeDefs())
        if (dataset.compare(QLatin1String(d.dataset), Qt::CaseInsensitive) == 0)
            return &d;
    // Null means that the dataset has no cascade, as for "Dolar", so callers must test the result
    // before using it.
    return nullptr;
}

} // namespace lookup::internal
