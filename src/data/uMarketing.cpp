/*
 * Queries and changes the rows of MARKETING through the connection held by TdmGlobal. Conteudo
 * reads a row's version with its content, GravarDescricao takes that version back to detect a
 * change by someone else, and the version returned by GravarDescricao or GravarVideo serves the
 * next edit. Pictures and videos are written with query objects kept in TdmGlobal and shared
 * between calls, while the other statements are built on the spot. Names between double braces are
 * text marks in the syntax that TextoBanco resolves.
 */
#include "uMarketing.h"

#include "uBanco.h"
#include "uConcorrencia.h"
#include "uDmGLobal.h"
#include "uLixeira.h"

using namespace Qt::Literals::StringLiterals;

namespace Marketing {
namespace {
// Shared by the versioned update and by the reading of the current version, so both use the same
// key, stamp column and messages.
const Concorrencia::TTabela TabelaMarketing{
    u"MARKETING"_s, u"COD_MK"_s, u"DT_ALTER_MK"_s, ItemRemovido,
    u"Este item de marketing foi alterado por outro usuário depois que você o abriu."_s};
}

QList<TItem> Itens(TdmGlobal& Global)
{
    // Reads the thumbnail but not IMAGEM_MK, so listing does not load whole pictures or videos;
    // Conteudo fetches those one item at a time.
    TKvQuery q(Global.sqlConn,
               u"SELECT COD_MK, {{DESCRICAO_MK}}, TIPO_MK, THUMB_MK FROM MARKETING ORDER BY COD_MK"_s);
    q.Open();
    QList<TItem> r;
    r.reserve(q.RecordCount());
    for (q.First(); !q.Eof(); q.Next())
        r.append({q.AsInteger(u"COD_MK"_s), q.AsString(u"DESCRICAO_MK"_s), q.AsString(u"TIPO_MK"_s).trimmed(),
                  q.AsBytes(u"THUMB_MK"_s)});
    return r;
}

int Inserir(TdmGlobal& Global, const QString& Tipo, const QString& Descricao)
{
    const int codigo = Global.Generator(u"MARKETING"_s, 1);
    // A negative number means that none was obtained; stopping here leaves the table untouched.
    if (codigo < 0)
        throw TErroBanco(u"Não foi possível numerar o item de marketing."_s);
    TKvQuery q(Global.sqlConn,
               u"INSERT INTO MARKETING (COD_MK, DESCRICAO_MK, DT_ALTER_MK, ENVIAR_ZIVOVERO_MK, RESOLUCAO_MK, "
               "TIPO_MK) VALUES (:CODIGO, {{:DESCRICAO DESCRICAO_MK}}, :DATA, 'S', 1, :TIPO)"_s);
    q.SetParam(u"CODIGO"_s, codigo);
    // Cut before binding: of a 35-character description the first 30 are stored, with no error.
    q.SetParam(u"DESCRICAO"_s, Descricao.left(MaxDescricao));
    q.SetParam(u"DATA"_s, Global.HoraServidor());
    q.SetParam(u"TIPO"_s, Tipo);
    q.ExecSQL();
    return codigo;
}

QString GravarDescricao(TdmGlobal& Global, int Codigo, const QString& Descricao, const QString& Versao)
{
    QString nova;
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        nova = Concorrencia::Atualizar(db, TabelaMarketing, u"DESCRICAO_MK = {{:DESCRICAO DESCRICAO_MK}}"_s,
                                       {{u":DESCRICAO"_s, Descricao.left(MaxDescricao)}}, Codigo, Versao);
    });
    return nova;
}

std::optional<TConteudo> Conteudo(TdmGlobal& Global, int Codigo)
{
    // Content and version come from the same SELECT, so the version describes exactly the bytes
    // and description returned with it.
    TKvQuery q(Global.sqlConn, u"SELECT IMAGEM_MK, EXTENSAO_MK, {{DESCRICAO_MK}}, "_s +
                                   Concorrencia::Versao(u"DT_ALTER_MK"_s) +
                                   u" AS VERSAO_MK FROM MARKETING WHERE COD_MK = :CODIGO"_s);
    q.SetParam(u"CODIGO"_s, Codigo);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return TConteudo{q.AsBytes(u"IMAGEM_MK"_s), q.AsString(u"EXTENSAO_MK"_s).trimmed(),
                     q.AsString(u"DESCRICAO_MK"_s), q.AsString(u"VERSAO_MK"_s)};
}

void GravarImagem(TdmGlobal& Global, int Codigo, const QByteArray& Imagem, const QByteArray& Thumb)
{
    TKvQuery& q = Global.sqlAtualizarImagemMark;
    // The query object may still hold its previous run, so it is closed before new values are
    // bound.
    q.Close();
    q.SetParam(u"CODIGO"_s, Codigo);
    q.SetParam(u"IMAGEM"_s, Imagem);
    q.SetParam(u"THUMB"_s, Thumb);
    q.ExecSQL();
    // An UPDATE that matches no row is not an SQL error; the row count is what reveals a removed
    // item.
    Concorrencia::ExigirLinhas(q.RowsAffected(), ItemRemovido);
}

QString GravarVideo(TdmGlobal& Global, int Codigo, const QByteArray& Video, const QString& Extensao)
{
    TKvQuery& q = Global.sqlAtualizarVideoMark;
    q.Close();
    q.SetParam(u"CODIGO"_s, Codigo);
    q.SetParam(u"IMAGEM"_s, Video);
    q.SetParam(u"EXTENSAO"_s, Extensao);
    QString versao;
    // The write and the reading of its version share one transaction, and a missing row throws
    // before the version is read.
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        q.ExecSQL();
        Concorrencia::ExigirLinhas(q.RowsAffected(), ItemRemovido);
        // An absent version becomes a null string, which GravarDescricao takes as permission to
        // write without comparing.
        versao = Concorrencia::VersaoAtual(db, TabelaMarketing, Codigo).value_or(QString());
    });
    return versao;
}

void Excluir(TdmGlobal& Global, int Codigo)
{
    int guardada = 0;
    Lixeira::TCopia copia(Lixeira::TTipo::Marketing, u"Marketing"_s);
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        // Each run of this block starts from an empty copy, so a repeated run would not add the
        // same row twice.
        copia = Lixeira::TCopia(Lixeira::TTipo::Marketing, u"Marketing"_s);
        // The copy must come before the DELETE, since the row is its source; a failure in either
        // step also prevents the copy from being stored.
        Lixeira::CopiarMarketing(db, copia, Codigo);
        Concorrencia::ExigirLinhas(Concorrencia::Executar(db,
                                                          u"DELETE FROM MARKETING WHERE COD_MK = :CODIGO"_s,
                                                          {{u":CODIGO"_s, Codigo}}),
                                   ItemRemovido);
        guardada = copia.Gravar(db, Global);
        // The notice is handed over to follow the commit, with the number and description captured
        // by value because the locals are gone once this function returns.
        Global.sqlConn->AposConfirmar([guardada, d = copia.Descricao] { Lixeira::Avisar({guardada}, d); });
    });
}

}  // namespace Marketing
