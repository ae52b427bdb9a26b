/*
 * Counts what each catalogue variant has to show, then judges, groups and exports the result. The
 * SQL builders take a filter, so a full reading (Calcular) and one for a few references
 * (Atualizar) run the same statements. LerDetalhes files the counts under three scopes (variant,
 * product, everything), and Linhas combines them only when asked, so a detail that applies to many
 * variants is held once. Both readings gather their counts in a separate object before replacing
 * the current ones. Agrupar and Csv work on the finished lines and need no database.
 */
#include "uCobertura.h"

#include "uBanco.h"
#include "uIniFile.h"

#include <QDir>
#include <algorithm>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace Cobertura {

namespace {
// The separator keeps pairs apart that plain joining would merge: "AB" + "C" and "A" + "BC" would
// both be "ABC". FProprios and FCores share this key form.
QString Chave(const QString& Ref, const QString& Pad) { return Ref + QChar(0x1F) + Pad; }

// The scope of a detail as the details list reads it: 'I' every product, 'S' its product, anything
// else its own variant.
const QString Escopo =
    u"CASE WHEN D.TODAS_PADRONIZACOES_DT = 'I' THEN 'I' WHEN D.TODAS_PADRONIZACOES_DT = 'S' THEN 'S' "
    "ELSE 'N' END"_s;
// Codes that don't matter to the scope are blanked so that GROUP BY merges the rows. A detail of
// product P1, variant 01 gives ('I', '', ''), ('S', 'P1', '') or ('N', 'P1', '01'); a NULL flag
// takes the last form.
const QString ProdutoDoEscopo = u"IIF(D.TODAS_PADRONIZACOES_DT = 'I', '', D.PROD_DT)"_s;
const QString VarianteDoEscopo =
    u"IIF(D.TODAS_PADRONIZACOES_DT = 'I' OR D.TODAS_PADRONIZACOES_DT = 'S', '', D.PADRONIZ_DT)"_s;
// The outer parentheses matter: callers join this with AND, which binds tighter than OR.
QString Publicado(const QString& Coluna) { return u"(%1 IS NULL OR %1 = 'S')"_s.arg(Coluna); }

// ":V0, :V1, ..." for n values, bound in order.
QString Marcadores(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << u":V%1"_s.arg(i);
    return m.join(u", "_s);
}

void Ligar(TKvQuery& q, const QStringList& Valores)
{
    // Names and order must match Marcadores, which numbers from V0. An empty list binds nothing,
    // as filters without markers need.
    for (qsizetype i = 0; i < Valores.size(); ++i)
        q.SetParam(u"V%1"_s.arg(i), Valores[i]);
}

QList<QStringList> EmPartes(const QStringList& Valores)
{
    // 2,500 values give parts of 1,000, 1,000 and 500. An empty list gives no part at all, so the
    // callers never build "IN ()", which is not valid SQL.
    QList<QStringList> partes;
    for (qsizetype i = 0; i < Valores.size(); i += TCobertura::MaxValoresIn)
        partes << Valores.mid(i, TCobertura::MaxValoresIn);
    return partes;
}

// Every variant of a product the catalog has: product, variant, photo (1/0), hidden (1/0).
QString SqlVariantes(const QString& Filtro)
{
    // Calcular and Atualizar read these columns by position, so their order is fixed. The fourth
    // is 1 when the variant is not published.
    return u"SELECT P.PRODUTO_PP, P.PADRONIZ_PP, IIF(P.IMAGEM_PP IS NULL, 0, 1), IIF(%1, 0, 1) "
           "FROM PADRONIZ_PRODUTO P WHERE %2 "
           "AND EXISTS (SELECT 1 FROM PRODUTO R WHERE R.COD_PR = P.PRODUTO_PP)"_s.arg(
               Publicado(u"P.ENVIAR_ZIVOVERO_PP"_s), Filtro);
}

// Built from the three constants above when the program starts; it must stay below them, since
// constants of one file are initialised in the order they are written.
const QString ColunasEscopo =
    u"%1 AS ESCOPO, %2 AS PROD, %3 AS PAD"_s.arg(Escopo, ProdutoDoEscopo, VarianteDoEscopo);

// Image details and videos holding bytes, and the 360s (only the hidden ones are used: the shown
// ones count by their frames), by scope, kind and shown or not.
QString SqlDetalhes(const QString& Filtro)
{
    // AND binds before OR here: kinds 'I' and 'V' must hold bytes, while '3' is taken without that
    // test. The parentheses around both keep the filter applied to all three.
    return u"SELECT ESCOPO, PROD, PAD, TIPO, VIS, COUNT(*) FROM (SELECT %1, D.TIPO_DT AS TIPO, "
           "IIF(%2, 1, 0) AS VIS FROM DETALHE D WHERE (D.TIPO_DT IN ('I', 'V') AND D.IMAGEM_DT IS NOT NULL "
           "OR D.TIPO_DT = '3') AND %3) GROUP BY ESCOPO, PROD, PAD, TIPO, VIS"_s.arg(
               ColunasEscopo, Publicado(u"D.ENVIAR_ZIVOVERO_DT"_s), Filtro);
}

// Callouts on those image details: shown when both the detail and the callout are.
QString SqlInformativos(const QString& Filtro)
{
    // There is no kind column, so the shown flag is column 3 and the count column 4, one less than
    // in SqlDetalhes.
    return u"SELECT ESCOPO, PROD, PAD, VIS, COUNT(*) FROM (SELECT %1, IIF(%2 AND %3, 1, 0) AS VIS "
           "FROM DETALHE_INFORMATIVO I JOIN DETALHE D ON D.COD_DT = I.DETALHE_IF "
           "WHERE D.TIPO_DT = 'I' AND D.IMAGEM_DT IS NOT NULL AND %4) GROUP BY ESCOPO, PROD, PAD, VIS"_s.arg(
               ColunasEscopo, Publicado(u"D.ENVIAR_ZIVOVERO_DT"_s), Publicado(u"I.ENVIAR_ZIVOVERO_IF"_s),
               Filtro);
}

// The frames holding a picture (row 1, positions 1 to 25) of the fullest 360 shown. The frames are
// counted per 360 in one pass, then joined to their detail by its key (DETALHE360 has no index on
// DETALHE, so the detail must not drive).
QString Sql360(const QString& Filtro)
{
    // DISTINCT counts a position once even if two rows hold it. MAX takes one 360, not a sum: with
    // 20 and 25 frames in the same scope the answer is 25.
    return u"SELECT ESCOPO, PROD, PAD, MAX(QUADROS) FROM (SELECT %1, F.QUADROS FROM (SELECT DETALHE, "
           "COUNT(DISTINCT COLUNA) AS QUADROS FROM DETALHE360 WHERE LINHA = 1 AND COLUNA BETWEEN 1 AND 25 "
           "AND IMAGEM IS NOT NULL GROUP BY DETALHE) F JOIN DETALHE D ON D.COD_DT = F.DETALHE "
           "WHERE D.TIPO_DT = '3' AND %2 AND %3) GROUP BY ESCOPO, PROD, PAD"_s.arg(
               ColunasEscopo, Publicado(u"D.ENVIAR_ZIVOVERO_DT"_s), Filtro);
}

// Neither statement has a WHERE, because LerCores appends its own when it reads only some
// references.
const QString SqlCores = u"SELECT PROD_PP, PADRONIZ_PP, {{DESC_PP}} FROM PADRONIZ_PRODUTO"_s;
const QString SqlDescricoes = u"SELECT COD_PR, {{DESC_PR}} FROM PRODUTO"_s;

// Keys in Cobertura.ini, indexed by TTipo, so they follow the enum's order. They are apart from
// the names the user reads, and renaming one would make the stored value go unread.
const char* const NomesChave[NumTipos] = {"Foto", "Detalhes", "Informativos", "Giro360", "Videos"};
// Limits follow what can be counted: a photo is 0 or 1, and Sql360 looks at 25 positions. A higher
// minimum there could never be met.
constexpr int MaximoRegra[NumTipos] = {1, 999, 999, 25, 999};
}

QStringList ConsultasCatalogo()
{
    return {SqlVariantes(u"1 = 1"_s), SqlDetalhes(u"1 = 1"_s), SqlInformativos(u"1 = 1"_s),
            Sql360(u"1 = 1"_s)};
}

QStringList ConsultasErp() { return {SqlCores, SqlDescricoes}; }

QString NomeTipo(TTipo Tipo)
{
    switch (Tipo) {
    case TTipo::Foto:
        return u"Foto"_s;
    case TTipo::Detalhes:
        return u"Detalhes"_s;
    case TTipo::Informativos:
        return u"Informativos"_s;
    case TTipo::Giro360:
        return u"360º"_s;
    case TTipo::Videos:
        return u"Vídeos"_s;
    }
    return QString();
}

QString ArquivoRegra(const QString& Pasta) { return QDir(Pasta).filePath(u"Cobertura.ini"_s); }

TRegra LerRegra(const QString& Pasta)
{
    TRegra r;
    const TIniFile ini(ArquivoRegra(Pasta));
    // The default already in r stands in for a missing key, and then the limits apply: Giro360=40
    // becomes 25 and Foto=-1 becomes 0.
    for (int i = 0; i < NumTipos; ++i)
        r.Minimo[i] = std::clamp(ini.ReadInteger(u"Regra"_s, QString::fromLatin1(NomesChave[i]), r.Minimo[i]),
                                 0, MaximoRegra[i]);
    return r;
}

void GravarRegra(const QString& Pasta, const TRegra& Regra)
{
    TIniFile ini(ArquivoRegra(Pasta));
    for (int i = 0; i < NumTipos; ++i)
        ini.WriteInteger(u"Regra"_s, QString::fromLatin1(NomesChave[i]), Regra.Minimo[i]);
}

// With a minimum of 0 the limit is still 1, so a kind can be reported as lacking on a line that
// Completo accepts. By the default rule a variant without callouts is such a case.
bool TLinha::Falta(TTipo t, const TRegra& Regra) const { return Valor[int(t)] < std::max(1, Regra[t]); }

bool TLinha::Completo(const TRegra& Regra) const
{
    for (int i = 0; i < NumTipos; ++i)
        if (Regra.Minimo[i] > 0 && Valor[i] < Regra.Minimo[i])
            return false;
    return true;
}

void TCobertura::Calcular(TKvConnection& Catalogo, TKvConnection& Erp)
{
    // Filled apart from the current object, so a reading that throws leaves the earlier figures in
    // place.
    TCobertura novo;
    Catalogo.Leitura([&](QSqlDatabase&) {
        TKvQuery v(&Catalogo, SqlVariantes(u"1 = 1"_s));
        v.Percorrer([&](const QStringList& c) {
            // Trailing blanks go before a code becomes a key: "A1  " from one table and "A1" from
            // another must meet in the same entry.
            novo.FVariantes[SemBrancosFinais(c[0])].append(
                {SemBrancosFinais(c[1]), c[2] == u"1"_s, c[3] == u"1"_s});
        });
        novo.LerDetalhes(Catalogo, u"1 = 1"_s, {});
    });
    novo.FClassificacoes = LerClassificacoes(Erp, {});
    novo.LerCores(Erp, nullptr);
    // The statement has no ORDER BY. The map orders the references, but the variants within each
    // have to be sorted here.
    for (auto& l : novo.FVariantes)
        std::sort(l.begin(), l.end(),
                  [](const TVariante& a, const TVariante& b) { return a.Codigo < b.Codigo; });
    novo.FCalculada = true;
    *this = std::move(novo);
}

void TCobertura::Atualizar(TKvConnection& Catalogo, TKvConnection& Erp, const QStringList& Referencias)
{
    // Without a full reading there is nothing to update in part, so the whole catalogue is read
    // and the list is ignored.
    if (!FCalculada) {
        Calcular(Catalogo, Erp);
        return;
    }
    QStringList refs = Referencias;
    // A reference repeated in two different parts would be read twice, with its variants listed
    // twice and its details counted double.
    refs.removeDuplicates();
    refs.removeAll(QString());
    QMap<QString, QList<TVariante>> variantes;
    TCobertura parcial;
    bool todosLidos = false;
    Catalogo.Leitura([&](QSqlDatabase&) {
        for (const QStringList& parte : EmPartes(refs)) {
            TKvQuery v(&Catalogo, SqlVariantes(u"P.PRODUTO_PP IN (%1)"_s.arg(Marcadores(parte.size()))));
            Ligar(v, parte);
            v.Percorrer([&](const QStringList& c) {
                variantes[SemBrancosFinais(c[0])].append(
                    {SemBrancosFinais(c[1]), c[2] == u"1"_s, c[3] == u"1"_s});
            });
            // The details for every product come with the first part, once: one pass over the
            // details for the usual few references.
            const QString desses = u"D.PROD_DT IN (%1)"_s.arg(Marcadores(parte.size()));
            // IS DISTINCT FROM also keeps rows whose flag is NULL, which belong to their own
            // variant; a plain <> would drop them.
            parcial.LerDetalhes(Catalogo,
                                todosLidos ? desses + u" AND D.TODAS_PADRONIZACOES_DT IS DISTINCT FROM 'I'"_s
                                           : u"(D.TODAS_PADRONIZACOES_DT = 'I' OR %1)"_s.arg(desses),
                                parte);
            todosLidos = true;
        }
        // With no references left, the details for every product still have to be read, because
        // FTodos is replaced below whatever the list held.
        if (!todosLidos)
            parcial.LerDetalhes(Catalogo, u"D.TODAS_PADRONIZACOES_DT = 'I'"_s, {});
    });
    // The ERP's part of references not seen before.
    QSet<QString> novas;
    // A classification already held is not read again, so a change to it in the ERP shows only
    // after Calcular.
    for (const QString& r : std::as_const(refs))
        if (!FClassificacoes.contains(r) && variantes.contains(r))
            novas.insert(r);
    if (!novas.isEmpty()) {
        const TClassificacoes c = LerClassificacoes(Erp, [&novas] { return &novas; });
        for (auto i = c.cbegin(); i != c.cend(); ++i)
            FClassificacoes.insert(i.key(), i.value());
    }
    parcial.LerCores(Erp, &refs);

    // Only now, with everything read, the old state of those references is replaced.
    for (const QString& r : std::as_const(refs)) {
        // The old variants supply the keys to remove from FProprios and FCores, so this loop must
        // run before FVariantes loses the reference.
        for (const TVariante& v : FVariantes.value(r)) {
            FProprios.remove(Chave(r, v.Codigo));
            FCores.remove(Chave(r, v.Codigo));
        }
        FVariantes.remove(r);
        FProduto.remove(r);
        FDescricoes.remove(r);
    }
    // Only references the catalogue still returned come back; one that has gone stays removed.
    for (auto i = variantes.begin(); i != variantes.end(); ++i) {
        std::sort(i->begin(), i->end(),
                  [](const TVariante& a, const TVariante& b) { return a.Codigo < b.Codigo; });
        FVariantes.insert(i.key(), *i);
    }
    for (auto i = parcial.FProprios.cbegin(); i != parcial.FProprios.cend(); ++i)
        FProprios.insert(i.key(), i.value());
    for (auto i = parcial.FProduto.cbegin(); i != parcial.FProduto.cend(); ++i)
        FProduto.insert(i.key(), i.value());
    for (auto i = parcial.FCores.cbegin(); i != parcial.FCores.cend(); ++i)
        FCores.insert(i.key(), i.value());
    for (auto i = parcial.FDescricoes.cbegin(); i != parcial.FDescricoes.cend(); ++i)
        FDescricoes.insert(i.key(), i.value());
    // Replaced, not added to: parcial began at zero and read these details exactly once.
    FTodos = parcial.FTodos;
}

void TCobertura::LerDetalhes(TKvConnection& Catalogo, const QString& Filtro, const QStringList& Valores)
{
    // Picks the counter a row belongs to, creating it at zero on first use. The reference is used
    // for one row only, as a later insertion in the hash may move the entries.
    const auto contagem = [this](const QString& escopo, const QString& prod,
                                 const QString& pad) -> TContagem& {
        if (escopo == u"I"_s)
            return FTodos;
        if (escopo == u"S"_s)
            return FProduto[SemBrancosFinais(prod)];
        return FProprios[Chave(SemBrancosFinais(prod), SemBrancosFinais(pad))];
    };
    // Image details and videos that hold bytes; the hidden 360s.
    TKvQuery d(&Catalogo, SqlDetalhes(Filtro));
    Ligar(d, Valores);
    d.Percorrer([&](const QStringList& c) {
        TContagem& k = contagem(c[0], c[1], c[2]);
        const int n = c[5].toInt();
        // Hidden rows count as hidden whatever their kind. A shown '3' matches no branch on
        // purpose, since Sql360 measures those by frames. Four shown images of scope 'S' for P1
        // add 4 to FProduto["P1"].Detalhes.
        if (c[4] != u"1"_s)
            k.Ocultos += n;
        else if (c[3] == u"I"_s)
            k.Detalhes += n;
        else if (c[3] == u"V"_s)
            k.Videos += n;
    });

    // Callouts on those image details: shown when both the detail and the callout are.
    TKvQuery i(&Catalogo, SqlInformativos(Filtro));
    Ligar(i, Valores);
    i.Percorrer([&](const QStringList& c) {
        // A hidden image and its callouts are counted separately: one with three callouts adds 1
        // above and 3 here, 4 in Ocultos.
        TContagem& k = contagem(c[0], c[1], c[2]);
        (c[3] == u"1"_s ? k.Informativos : k.Ocultos) += c[4].toInt();
    });

    // The 360s shown: the frames of the fullest one.
    TKvQuery g(&Catalogo, Sql360(Filtro));
    Ligar(g, Valores);
    g.Percorrer([&](const QStringList& c) {
        TContagem& k = contagem(c[0], c[1], c[2]);
        k.Giro360 = std::max(k.Giro360, c[3].toInt());
    });
}

void TCobertura::LerCores(TKvConnection& Erp, const QStringList* Referencias)
{
    const auto guardar = [this](const QStringList& c) {
        const QString k = Chave(SemBrancosFinais(c[0]), SemBrancosFinais(c[1]));
        // When two ERP rows give the same key once trimmed, the first one read keeps its colour.
        if (!FCores.contains(k))
            FCores.insert(k, c[2].trimmed());
    };
    const auto descricao = [this](const QStringList& c) {
        FDescricoes.insert(SemBrancosFinais(c[0]), c[1].trimmed());
    };
    Erp.Leitura([&](QSqlDatabase&) {
        // Null means every variant, whereas a list that is empty makes the loop below read
        // nothing.
        if (!Referencias) {
            TKvQuery(&Erp, SqlCores).Percorrer(guardar);
            TKvQuery(&Erp, SqlDescricoes).Percorrer(descricao);
            return;
        }
        for (const QStringList& parte : EmPartes(*Referencias)) {
            TKvQuery q(&Erp, SqlCores + u" WHERE PROD_PP IN (%1)"_s.arg(Marcadores(parte.size())));
            Ligar(q, parte);
            q.Percorrer(guardar);
            TKvQuery d(&Erp, SqlDescricoes + u" WHERE COD_PR IN (%1)"_s.arg(Marcadores(parte.size())));
            Ligar(d, parte);
            d.Percorrer(descricao);
        }
    });
}

QList<TLinha> TCobertura::Linhas() const
{
    QList<TLinha> r;
    qsizetype total = 0;
    for (const auto& l : FVariantes)
        total += l.size();
    r.reserve(total);
    for (auto i = FVariantes.cbegin(); i != FVariantes.cend(); ++i) {
        const TContagem produto = FProduto.value(i.key());
        for (const TVariante& v : *i) {
            TLinha l;
            l.Referencia = i.key();
            l.Padronizacao = v.Codigo;
            const QString k = Chave(i.key(), v.Codigo);
            const auto cor = FCores.constFind(k);
            // Tells a variant the ERP lacks from one whose colour is blank there; Cor is empty in
            // both cases.
            l.SemErp = cor == FCores.cend();
            if (!l.SemErp)
                l.Cor = *cor;
            l.Oculta = v.Oculta;
            const TContagem proprio = FProprios.value(k);
            // The photo of a hidden variant moves from Foto to Ocultos. Its details still count as
            // they would for a visible one.
            l.Valor[int(TTipo::Foto)] = v.Foto && !v.Oculta ? 1 : 0;
            // Scopes add up: 1 of its own, 2 of the product and 1 for every product make 4.
            l.Valor[int(TTipo::Detalhes)] = proprio.Detalhes + produto.Detalhes + FTodos.Detalhes;
            l.Valor[int(TTipo::Informativos)] =
                proprio.Informativos + produto.Informativos + FTodos.Informativos;
            // Frames of different 360s don't add up: 12 of its own and 25 of the product give 25,
            // not 37.
            l.Valor[int(TTipo::Giro360)] = std::max({proprio.Giro360, produto.Giro360, FTodos.Giro360});
            l.Valor[int(TTipo::Videos)] = proprio.Videos + produto.Videos + FTodos.Videos;
            l.Ocultos = proprio.Ocultos + produto.Ocultos + FTodos.Ocultos + (v.Foto && v.Oculta ? 1 : 0);
            r << l;
        }
    }
    return r;
}

TAgrupar AgruparPorLetra(const QString& Letra)
{
    // The match is exact, so a lowercase "c" also gives Linha. No letter leads to Marca.
    if (Letra == u"C"_s)
        return TAgrupar::Colecao;
    if (Letra == u"G"_s)
        return TAgrupar::Grupo;
    return TAgrupar::Linha;
}

// Multiplied before dividing, in 64 bits so that a large count can't overflow. 199 of 200 gives
// 99, so 100 means that every variant is complete.
int TGrupo::Percentual() const { return Linhas.isEmpty() ? 0 : int(qint64(Completas) * 100 / Linhas.size()); }

QList<TGrupo> Agrupar(const QList<TLinha>& Linhas, const TClassificacoes& Classificacoes, TAgrupar Por,
                      const TRegra& Regra)
{
    QList<TGrupo> grupos;
    // Holds positions in grupos and not pointers, because append may move the groups.
    QHash<QString, qsizetype> indice;
    for (const TLinha& l : Linhas) {
        const TClassificacaoReferencia c = Classificacoes.value(l.Referencia);
        QString codigo, descricao;
        switch (Por) {
        case TAgrupar::Linha:
            codigo = c.Linha, descricao = c.LinhaDescr;
            break;
        case TAgrupar::Colecao:
            codigo = c.Colecao, descricao = c.ColecaoDescr;
            break;
        case TAgrupar::Grupo:
            codigo = c.Grupo, descricao = c.GrupoDescr;
            break;
        case TAgrupar::Marca:
            codigo = c.Marca, descricao = c.MarcaDescr;
            break;
        }
        // References without a classification, or without a code of the chosen kind, share the
        // group with the empty code.
        if (codigo.isEmpty())
            descricao = u"OUTROS"_s;
        auto it = indice.constFind(codigo);
        if (it == indice.cend()) {
            it = indice.insert(codigo, grupos.size());
            // The first line of a code names its group; descriptions on later lines are not looked
            // at.
            grupos.append({codigo, descricao, {}, 0});
        }
        TGrupo& g = grupos[*it];
        g.Linhas << l;
        if (l.Completo(Regra))
            ++g.Completas;
    }
    // Sorted only after the last line is placed, since moving the groups makes the positions in
    // indice wrong. "OUTROS" takes its place by name like the others, and equal descriptions keep
    // the order in which they appeared.
    std::stable_sort(grupos.begin(), grupos.end(), [](const TGrupo& a, const TGrupo& b) {
        return QString::compare(a.Descricao, b.Descricao, Qt::CaseSensitive) < 0;
    });
    return grupos;
}

QString CampoCsv(const QString& Texto)
{
    // A spreadsheet runs a cell that begins with one of these as a formula: a text from the ERP or
    // typed by someone ("=HYPERLINK(...)", "-2+3") gets the apostrophe spreadsheets read as "text".
    static const QString formula = u"=+-@\t\r"_s;
    // The apostrophe is added before the quoting, so that it ends up inside the quotes: =A;B
    // becomes "'=A;B".
    const QString v = !Texto.isEmpty() && formula.contains(Texto.front()) ? u"'"_s + Texto : Texto;
    if (!v.contains(u';') && !v.contains(u'"') && !v.contains(u'\n') && !v.contains(u'\r'))
        return v;
    QString t = v;
    // Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
    // too: 5" becomes "5""".
    t.replace(u"\""_s, u"\"\""_s);
    return u"\""_s + t + u"\""_s;
}

QByteArray Csv(const QList<TLinha>& Linhas, const TRegra& Regra, const TClassificacoes& Classificacoes)
{
    QByteArray r("\xEF\xBB\xBF");
    // The columns people's spreadsheets already read come first, in their order; new ones go last.
    r += "referencia;padronizacao;cor;foto;detalhes;informativos;giro360;videos;completo;colecao;oculta\r\n";
    for (const TLinha& l : Linhas) {
        QStringList campos{CampoCsv(l.Referencia), CampoCsv(l.Padronizacao), CampoCsv(l.Cor)};
        // Columns come out in TTipo order while the header line is fixed text, so a new kind needs
        // a change in both.
        for (int i = 0; i < NumTipos; ++i)
            campos << QString::number(l.Valor[i]);
        campos << (l.Completo(Regra) ? u"S"_s : u"N"_s);
        const auto c = Classificacoes.constFind(l.Referencia);
        campos << CampoCsv(c != Classificacoes.cend() && !c->Colecao.isEmpty() ? c->ColecaoDescr : QString());
        campos << (l.Oculta ? u"S"_s : u"N"_s);
        r += campos.join(u';').toUtf8();
        r += "\r\n";
    }
    return r;
}

}  // namespace Cobertura
