// What each removal takes: the same rows the deletion cascade reaches (product -> its variant rows
// -> their details -> callouts and 360 frames), parents first.
#include "uLixeira.h"
#include "uLixeiraInterno.h"
#include "uTextoBanco.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace Lixeira {
using Interno::Texto;

namespace {
// The leading space and quotes come with the name, so callers glue the result straight after a
// noun: "Detalhe" becomes "Detalhe 'Palmilha'", and an empty name adds nothing, not even the
// space.
QString Entre(const QString& s) { return s.isEmpty() ? QString() : u" '%1'"_s.arg(s); }

// "1 detalhe", "2 detalhes".
QString Quantos(int n, const QString& Um, const QString& Varios)
{
    // Only exactly 1 takes the singular, so zero reads "0 detalhes".
    return u"%1 %2"_s.arg(n).arg(n == 1 ? Um : Varios);
}

// A detail's rows and those that hang under it, for the details matching Where.
void CopiarDetalhes(QSqlDatabase& db, TCopia& c, const QString& Where,
                    const QList<QPair<QString, QVariant>>& p)
{
    // DETALHE is read first because rows go back in the order they are kept, and callouts and
    // frames need their detail. Where is used again inside the two subselects, so it may name only
    // what resolves there too, and each read binds the same parameters.
    c.Ler(db, u"DETALHE"_s, Where, p);
    c.Ler(db, u"DETALHE_INFORMATIVO"_s, u"DETALHE_IF IN (SELECT COD_DT FROM DETALHE WHERE %1)"_s.arg(Where),
          p);
    c.Ler(db, u"DETALHE360"_s, u"DETALHE IN (SELECT COD_DT FROM DETALHE WHERE %1)"_s.arg(Where), p);
}

// Counts what has been read so far, so it has to run after the Ler calls whose rows it reports.
int Quantas(const TCopia& c, const QString& Tabela)
{
    return int(std::count_if(c.Linhas().cbegin(), c.Linhas().cend(),
                             [&](const TLinha& l) { return l.Tabela == Tabela; }));
}

// "Detalhe 'Palmilha em destaque' de SC1001 / 070"
QString NomeDetalhe(const TLinha& d)
{
    QString tipo = u"Detalhe"_s;
    const QString t = Texto(d.Valor(u"TIPO_DT"_s));
    if (t == u"V"_s)
        tipo = u"Vídeo"_s;
    else if (t == u"3"_s)
        tipo = u"Detalhe 360"_s;
    // All four texts go into one arg call, which fills them in a single pass: a description that
    // itself holds "%2" is not expanded again.
    return u"%1%2 de %3 / %4"_s.arg(tipo, Entre(Texto(d.Valor(u"DESCRICAO_DT"_s))),
                                    Texto(d.Valor(u"PROD_DT"_s)), Texto(d.Valor(u"PADRONIZ_DT"_s)));
}
}  // namespace

void CopiarProduto(QSqlDatabase& db, TCopia& c, const QString& Produto)
{
    // The details' condition names the product in two places, so it is bound under two names. The
    // first two reads mention only :P1 and get p[0] alone.
    const QList<QPair<QString, QVariant>> p{{u":P1"_s, Produto}, {u":P2"_s, Produto}};
    c.Ler(db, u"PRODUTO"_s, u"COD_PR = :P1"_s, {p[0]});
    if (c.Vazia())
        return;
    c.Ler(db, u"PADRONIZ_PRODUTO"_s, u"PRODUTO_PP = :P1"_s, {p[0]});
    // Details are reached through the product's variant rows, as the cascade does, so a detail
    // whose variant has no row under this product is not copied.
    CopiarDetalhes(
        db, c,
        u"PROD_DT = :P1 AND PADRONIZ_DT IN (SELECT PADRONIZ_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = "
        ":P2)"_s,
        p);
    c.Referencia = Texto(Produto);
    // Built from the rows just read, for example "Produto SC1001 (2 padronizações, 1 detalhe)".
    c.Descricao = u"Produto %1 (%2, %3)"_s.arg(
        c.Referencia, Quantos(Quantas(c, u"PADRONIZ_PRODUTO"_s), u"padronização"_s, u"padronizações"_s),
        Quantos(Quantas(c, u"DETALHE"_s), u"detalhe"_s, u"detalhes"_s));
}

void CopiarPadronizacao(QSqlDatabase& db, TCopia& c, int Codigo)
{
    const QList<QPair<QString, QVariant>> p{{u":C"_s, Codigo}};
    c.Ler(db, u"PADRONIZ_PRODUTO"_s, u"COD_PP = :C"_s, p);
    if (c.Vazia())
        return;
    // Details carry the product and variant pair, not COD_PP, so the variant row is looked up
    // again by its code to match them. DETALHE is named in full because the condition refers to
    // the row of the surrounding query.
    CopiarDetalhes(db, c,
                   u"EXISTS (SELECT 1 FROM PADRONIZ_PRODUTO PP WHERE PP.COD_PP = :C AND PP.PRODUTO_PP = "
                   "DETALHE.PROD_DT AND PP.PADRONIZ_PP = DETALHE.PADRONIZ_DT)"_s,
                   p);
    // The variant was read before its details, so it is the first row. No Ler may follow while
    // this reference is in use, since adding rows can move them.
    const TLinha& v = c.Linhas().first();
    c.Referencia = Texto(v.Valor(u"PRODUTO_PP"_s));
    c.Descricao = u"Padronização %1 / %2"_s.arg(c.Referencia, Texto(v.Valor(u"PADRONIZ_PP"_s)));
    if (const int n = Quantas(c, u"DETALHE"_s))
        c.Descricao += u" (%1)"_s.arg(Quantos(n, u"detalhe"_s, u"detalhes"_s));
}

void CopiarFoto(QSqlDatabase& db, TCopia& c, const QString& Produto, const QString& Padronizacao)
{
    // Only the key and the two image columns are kept, with mode 'A', because the variant itself
    // stays in place. A variant with neither image matches nothing, and the copy stays empty.
    c.Ler(db, u"PADRONIZ_PRODUTO"_s,
          u"PRODUTO_PP = :P AND PADRONIZ_PP = :V AND (IMAGEM_PP IS NOT NULL OR THUMB_PP IS NOT NULL)"_s,
          {{u":P"_s, Produto}, {u":V"_s, Padronizacao}}, u'C',
          {u"PRODUTO_PP"_s, u"PADRONIZ_PP"_s, u"IMAGEM_PP"_s, u"THUMB_PP"_s}, u'A');
    // Set from the arguments even when no photo was read; only Vazia tells whether there was one.
    c.Referencia = Texto(Produto);
    c.Descricao = u"Foto da padronização %1 / %2"_s.arg(c.Referencia, Texto(Padronizacao));
}

void CopiarDetalhe(QSqlDatabase& db, TCopia& c, int Codigo)
{
    CopiarDetalhes(db, c, u"COD_DT = :C"_s, {{u":C"_s, Codigo}});
    if (c.Vazia())
        return;
    const TLinha& d = c.Linhas().first();
    c.Referencia = Texto(d.Valor(u"PROD_DT"_s));
    c.Descricao = NomeDetalhe(d);
    // Only callouts are counted here; the 360 frames are kept but not mentioned.
    if (const int n = Quantas(c, u"DETALHE_INFORMATIVO"_s))
        c.Descricao += u" com "_s + Quantos(n, u"informativo"_s, u"informativos"_s);
}

void CopiarInformativo(QSqlDatabase& db, TCopia& c, int Codigo)
{
    c.Ler(db, u"DETALHE_INFORMATIVO"_s, u"COD_IF = :C"_s, {{u":C"_s, Codigo}});
    if (c.Vazia())
        return;
    const TLinha& i = c.Linhas().first();
    QString detalhe;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.prepare(TextoBanco::Resolver(
            db,
            u"SELECT {{DESCRICAO_DT}}, PROD_DT, PADRONIZ_DT, TIPO_DT FROM DETALHE WHERE COD_DT = :D"_s))) {
        q.bindValue(u":D"_s, i.Valor(u"DETALHE_IF"_s));
        if (TKvConnection::Executar(q, true)) {
            // A partial row with just the columns NomeDetalhe reads, in the order of the SELECT
            // above, so a callout names its detail in the same words.
            TLinha d;
            d.Tabela = u"DETALHE"_s;
            d.Valores = {{u"DESCRICAO_DT"_s, q.value(0)},
                         {u"PROD_DT"_s, q.value(1)},
                         {u"PADRONIZ_DT"_s, q.value(2)},
                         {u"TIPO_DT"_s, q.value(3)}};
            c.Referencia = Texto(q.value(1));
            detalhe = NomeDetalhe(d);
            // The name now follows "do" in mid-sentence: "Informativo 'Solado' do detalhe de
            // SC1001 / 070". NomeDetalhe starts with a type word, so there is a first letter to
            // change.
            detalhe[0] = detalhe[0].toLower();
        }
    }
    q.finish();
    // Without a detail row the text stops at the title and the reference is left unset.
    c.Descricao = u"Informativo%1"_s.arg(Entre(Texto(i.Valor(u"TITULO_IF"_s))));
    if (!detalhe.isEmpty())
        c.Descricao += u" do "_s + detalhe;
}

void CopiarMarketing(QSqlDatabase& db, TCopia& c, int Codigo)
{
    c.Ler(db, u"MARKETING"_s, u"COD_MK = :C"_s, {{u":C"_s, Codigo}});
    if (c.Vazia())
        return;
    const TLinha& m = c.Linhas().first();
    c.Descricao = u"%1%2"_s.arg(Texto(m.Valor(u"TIPO_MK"_s)) == u"V"_s ? u"Vídeo de marketing"_s
                                                                       : u"Imagem de marketing"_s,
                                Entre(Texto(m.Valor(u"DESCRICAO_MK"_s))));
}

void CopiarCaixa(QSqlDatabase& erp, TCopia& c, int Codigo)
{
    const QList<QPair<QString, QVariant>> p{{u":C"_s, Codigo}};
    c.Ler(erp, u"PADRONIZ_GRADE"_s, u"COD_PG = :C"_s, p, u'E');
    if (c.Vazia())
        return;
    // The ORDER BY travels inside the condition text, so Ler has to keep that text at the end of
    // its statement. The box row comes first, as the numbers hang under it.
    c.Ler(erp, u"PADRONIZ_GRADE_NUMERO"_s, u"GRADE_GN = :C ORDER BY ORDEM_GN, NUMERO_GN"_s, p, u'E');
    const TLinha& b = c.Linhas().first();
    c.Referencia = Texto(b.Valor(u"PROD_PG"_s));
    // A grade spans several number rows, so distinct ORDEM_GN values are counted: rows with 1, 1
    // and 2 make "2 grades".
    QSet<int> grades;
    for (const TLinha& l : c.Linhas())
        if (l.Tabela == u"PADRONIZ_GRADE_NUMERO"_s)
            grades.insert(l.Valor(u"ORDEM_GN"_s).toInt());
    c.Descricao = u"Caixa%1 de %2 (%3)"_s.arg(Entre(Texto(b.Valor(u"DESCRICAO_PG"_s))), c.Referencia,
                                              Quantos(int(grades.size()), u"grade"_s, u"grades"_s));
}

}  // namespace Lixeira
