// Lookup datasets. Labour union tables and the synchronisation records between machines.
#include "lookup/lookupdefs.h"

namespace lookup::internal {

const std::vector<DatasetDef>& unionDatasets()
{
    static const std::vector<DatasetDef> defs = {
    {.name = "SindicatoProcesso",
     .fields = "numero \"Número do Processo\"; sede \"Sede [F3]\"; autor \"Autor [F3]\" (60); empresa \"Empresa [F3]\" (60); andamento; datahora \"Data Hora\" (date-time, display \"dd/mm/yy hh:mm\", centred, mask \"99/99/99 99:99\"); valor (money); pago (money); hidden: local (60); advogado (60); pauta (memo)"},
    {.name = "SindicatoJuridico",
     .fields = "sede \"Sede [F3]\"; trabalhador \"Trabalhador [F3]\" (60); empresa \"Empresa [F3]\" (60); datahora \"Data Hora\" (date-time, display \"dd/mm/yy hh:mm\", centred, mask \"99/99/99 99:99\"); hidden: advogado (60); local (60); situacao \"Situação\"; observacao (memo)"},
    {.name = "SindicatoHomologacao",
     .fields = "sede \"Sede [F3]\"; empresa \"Empresa [F3]\" (60); trabalhador \"Trabalhador [F3]\" (60); funcao \"Função\"; avisoprevio \"Aviso\" (date, display \"dd/mm/yy\", centred, mask \"99/99/99\", date check); data (date, display \"dd/mm/yy\", centred, mask \"99/99/99\", date check); situacao \"Situação\"; valor (money); hidden: tipo; dataresalva \"Cumprida\" (date, display \"dd/mm/yy\", centred, mask \"99/99/99\"); valorresalva \"R$ Ressalva\" (money); prazo \"Prazo (dias)\" (integer); atendente \"Assistente\"; local (60); observacao (blob)"},
    {.name = "SindicatoTriagem",
     .fields = "sede \"Sede [F3]\"; empresa \"Empresa [F3]\" (60); trabalhador \"Trabalhador [F3]\" (60); funcao \"Função\"; datahora \"Data Hora\" (date-time, display \"dd/mm/yy hh:mm\", centred, mask \"99/99/99 99:99\"); situacao \"Situação\"; hidden: texto (blob); tipo; atendente; local (60)"},
    {.name = "SindicatoLicitacao",
     .fields = "orgao \"Orgão\" (40); categoria (30); subsede; empresa \"Empresa [F3]\" (60); data (date, display \"dd/mm/yy\", centred, mask \"99/99/99\"); valor (money); valoraditivo \"Valor Aditivado\" (money); finalizado (date, display \"dd/mm/yyyy\", centred, mask \"99/99/9999\"); situacao \"Situação\" (25); hidden: edital (40); tipoobra \"Tipo de Obra\" (60); localobra \"Local da Obra\" (100); prazodias \"Prazo dias\" (integer); trabalhadores (integer); enderecoobra (memo); obs (memo)"},
    {.name = "SindicatoBase",
     .fields = "sede \"Sede [ F3 ]\" (15); cidade (40); rodovia (40); km \"Distância Km\" (integer); observacao \"Observação\" (80)"},
    {.name = "SindicatoDocumento",
     .fields = "modelo; numero \"Número\"; setor \"Setor [F3]\" (30); data (date, display \"dd/mm/yyyy\", centred, mask \"99/99/9999\"); tipo (15); empresa \"Empresa [F3]\" (60); retorno (date-time, display \"dd/mm/yy hh:mm\", centred, mask \"99/99/99 99:99\"); sede \"Sede [F3]\" (15); prazo (date, display \"dd/mm/yyyy\", centred, mask \"99/99/9999\"); pauta (60); hidden: texto (blob); envolvidos (memo); resposta (blob); destinatario \"Destinatário\" (60); status; conclusao (date-time, display \"dd/mm/yyyy hh:mm\", centred, mask \"99/99/9999 99:99\")"},
    {.name = "SindicatoComunicacao",
     .fields = "recno \"Registro\" (integer); data (date, display \"dd/mm/yyyy\", centred, mask \"99/99/9999\"); ano (10); numero \"Número\" (10); assunto (60); impresso; qtde (integer); valor (integer); autorizado (60); funcionario \"Funcionário\" (60); hidden: localfoto (200); parecer (memo)"},
    {.name = "SindicatoDsst", .events = ev::Shared | ev::ScrollFigura,
     .fields = "sede \"Sede [F3]\" (15); data (date, centred); empresa \"Empresa [F3]\" (60); qtdetraba \"Trabalhadores\" (integer); local \"Local da Obra\" (60); responsavel \"Responsável\" (60); participante (60); prazo (date, display \"dd/mm/yyyy\", centred, mask \"99/99/9999\"); funcionario \"Funcionários\" (200); Trabalhador \"Trabalhador [F3]\" (60); Funcao \"Função [F3]\"; tipo; atendente; hidden: recno (integer); caminhoimagem (200); texto (memo); conformidade (memo); solicitacao (memo); posicao (memo); parecer (memo); imagemjpg (blob); oficio (memo)"},
    {.name = "SindicatoDstPrg", .table = "sindicatodsstprg",
     .fields = "programa (30); prazo (date, display \"dd/mm/yyyy\", mask \"99/99/9999\"); entregue (date, display \"dd/mm/yyyy\", mask \"99/99/9999\"); responsavel \"Responsável\" (60); contato (30); inicio \"Ínicio\" (date, display \"dd/mm/yyyy\", mask \"99/99/9999\"); fim (date, display \"dd/mm/yyyy\", mask \"99/99/9999\"); parecer (40); conclusao \"Conclusão\" (40); hidden: recno (integer); empresa (60); dsst (integer)"},
    {.name = "SindicatoCipa",
     .fields = "sede \"Sede [F3]\" (15); trabalhador \"Trabalhador [F3]\" (60); empresa \"Empresa [F3]\" (60); hidden: local \"Local da Obra\" (60); cargo; funcao \"Função\"; mandato \"Mandato Eleição\" (date, display \"dd/mm/yyyy\", centred, mask \"99/99/9999\"); fimmandato \"Fim Mandato\" (date, display \"dd/mm/yyyy\", centred, mask \"99/99/9999\"); livre (memo)"},
    {.name = "SindicatoViagem",
     .fields = "sede \"Sede [F3]\" (15); data (date, display \"dd/mm/yyyy\", centred, mask \"99/99/9999\"); km (integer); ticket (integer); valorticket \"R$ Ticket\" (number); funcionario \"Funcionário [F3]\" (40); veiculo \"Veículo\"; placa (8); combustivel \"Combustível\"; hidden: motivo (60); origem (60); destino (60); historico (memo)"},
    {.name = "SindicatoDespesa",
     .fields = "sede \"Sede [F3]\" (15); nome (60); data (date, display \"dd/mm/yyyy\", mask \"99/99/9999\"); tipo; situacao \"Situação\"; descricao \"Descrição\"; empresa \"Empresa [F3]\" (60); hidden: localobra \"Local da Obra\" (100); valor (money); associado \"Associado (S/N)\" (1, up); motivo (memo)"},
    {.name = "SindicatoBeneficio",
     .fields = "sede \"Sede [F3]\" (15); trabalhador \"Trabalhador [F3]\" (60); empresa \"Empresa [F3]\" (60); admissao \"Admissão\" (date, display \"dd/mm/yyyy\", mask \"99/99/9999\"); demissao \"Demissão\" (date, display \"dd/mm/yyyy\", mask \"99/99/9999\"); hidden: localobra \"Local da Obra\" (100); numerodependente \"Número Dependente\" (integer); dependente (50); parentesco (30); nascimento (date, display \"dd/mm/yyyy\", mask \"99/99/9999\"); telefone (50); associado (1); motivo (memo)"},
    {.name = "Trabalhador",
     .fields = "nome (60); companhia \"Empresa [F3]\" (60); sede \"Sede [F3]\" (15); identidade; cpf (14, mask \"999.999.999-99;1;_\"); hidden: nascimento \"Nasceu\" (date, display \"dd/mm/yy\", centred, mask \"99/99/99\"); funcao \"Função\"; salario \"Salário\" (money); contribuicaosindical \"Contribuição\" (money); taxa \"Taxa S/N\" (1); cargocipa \"Cargo Cipa\"; ctps (19, mask \"999999999-LLLLLL-LL;1;_\"); sexo (1); endereco \"Endereço Residêncial\" (60); foneresidencial \"Telefone Residencial\" (40); referencia \"Referência\" (50); bairro \"Bairro Residêncial\" (30); cidade (30); uf (2); estado (40); cep (12); enderecocomercial \"Endereço Trabalho\" (60); bairrocomercial \"Bairro Trabalho\" (30); cidadecomercial \"Cidade Trabalho\" (30); complementocomercial \"Complemento Trabalho\" (50); cepcomercial \"Cep Trabalho\" (12); fonecomercial \"Telefone Trabalho\" (40); fax; email (60); foto (blob); historico (blob); admissao \"Admissão\" (date, display \"dd/mm/yyyy\", centred); demissao \"Demissão\" (date, display \"dd/mm/yyyy\", centred, mask \"99/99/9999\")"},
    {.name = "Ata",
     .fields = "numero \"Número\" (7); data (date, display \"dd/mm/yyyy\", mask \"99/99/9999\"); hidden: descricao (blob)"},
    {.name = "Sincronia", .base = Base::Local, .readOnly = true,
     .fields = "arquivo (30); funcao \"Função\" (30); quandoorigem \"Quando Origem\" (date-time, display \"dd/mm/yy hh:mm\", read-only, centred); campopesquisa \"Campo Pesquisa\" (100); quandodestino \"Quando Destino\" (date-time, display \"dd/mm/yy hh:mm\", centred); registroorigem \"Recno Origem\" (15); hidden: retorno (memo); conteudospesquisacomando (memo); microorigem (60); microexecutor (60)"},
    {.name = "SincroniaSrv", .base = Base::Local, .readOnly = true,
     .fields = "recno (integer); arquivo (30); funcao \"Função\" (30); quandoorigem \"Quando Origem\" (date-time, display \"dd/mm/yy hh:mm\", centred); campopesquisa \"Campo Pesquisa\" (100); quandodestino \"Quando Destino\" (date-time, display \"dd/mm/yy hh:mm\", centred); registroorigem \"Recno Origem\" (15); hidden: retorno (memo); conteudospesquisacomando (memo); microorigem (60); microexecutor (60)"},
    };
    return defs;
}

} // namespace lookup::internal
