#include "uMarketing.h"

#include "uBanco.h"
#include "uDmGLobal.h"

using namespace Qt::Literals::StringLiterals;

namespace Marketing {

QList<TItem> Itens(TdmGlobal& Global)
{
    TKvQuery q(Global.sqlConn,
               u"SELECT COD_MK, DESCRICAO_MK, TIPO_MK, THUMB_MK FROM MARKETING ORDER BY COD_MK"_s);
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
    if (codigo < 0)
        throw TErroBanco(u"Não foi possível numerar o item de marketing."_s);
    TKvQuery q(Global.sqlConn,
               u"INSERT INTO MARKETING (COD_MK, DESCRICAO_MK, DT_ALTER_MK, ENVIAR_ZIVOVERO_MK, RESOLUCAO_MK, "
               "TIPO_MK) VALUES (:CODIGO, :DESCRICAO, :DATA, 'S', 1, :TIPO)"_s);
    q.SetParam(u"CODIGO"_s, codigo);
    q.SetParam(u"DESCRICAO"_s, Descricao.left(MaxDescricao));
    q.SetParam(u"DATA"_s, Global.HoraServidor());
    q.SetParam(u"TIPO"_s, Tipo);
    q.ExecSQL();
    return codigo;
}

void GravarDescricao(TdmGlobal& Global, int Codigo, const QString& Descricao)
{
    TKvQuery q(Global.sqlConn, u"UPDATE MARKETING SET DESCRICAO_MK = :DESCRICAO WHERE COD_MK = :CODIGO"_s);
    q.SetParam(u"DESCRICAO"_s, Descricao.left(MaxDescricao));
    q.SetParam(u"CODIGO"_s, Codigo);
    q.ExecSQL();
}

std::optional<TConteudo> Conteudo(TdmGlobal& Global, int Codigo)
{
    TKvQuery q(Global.sqlConn, u"SELECT IMAGEM_MK, EXTENSAO_MK FROM MARKETING WHERE COD_MK = :CODIGO"_s);
    q.SetParam(u"CODIGO"_s, Codigo);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return TConteudo{q.AsBytes(u"IMAGEM_MK"_s), q.AsString(u"EXTENSAO_MK"_s).trimmed()};
}

void GravarImagem(TdmGlobal& Global, int Codigo, const QByteArray& Imagem, const QByteArray& Thumb)
{
    TKvQuery& q = Global.sqlAtualizarImagemMark;
    q.Close();
    q.SetParam(u"CODIGO"_s, Codigo);
    q.SetParam(u"IMAGEM"_s, Imagem);
    q.SetParam(u"THUMB"_s, Thumb);
    q.ExecSQL();
}

void GravarVideo(TdmGlobal& Global, int Codigo, const QByteArray& Video, const QString& Extensao)
{
    TKvQuery& q = Global.sqlAtualizarVideoMark;
    q.Close();
    q.SetParam(u"CODIGO"_s, Codigo);
    q.SetParam(u"IMAGEM"_s, Video);
    q.SetParam(u"EXTENSAO"_s, Extensao);
    q.ExecSQL();
}

void Excluir(TdmGlobal& Global, int Codigo)
{
    TKvQuery q(Global.sqlConn, u"DELETE FROM MARKETING WHERE COD_MK = :CODIGO"_s);
    q.SetParam(u"CODIGO"_s, Codigo);
    q.ExecSQL();
}

}  // namespace Marketing
