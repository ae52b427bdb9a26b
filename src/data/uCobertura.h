#pragma once
// Coverage of the catalogue: for every variant of the catalog (PADRONIZ_PRODUTO of a product the
// catalog has), what the catalogue viewer shows of it, by kind: its photo, the image details that
// apply to it (its own, its product's and those for every product), the callouts on them, the
// frames of the fullest 360 that applies and the videos that apply. Only what is published counts
// (publish flag NULL or 'S'); what is hidden is counted apart. Pictures and videos count when they
// hold bytes. Read with a few aggregate statements over the whole catalog, and again for a few
// references (Atualizar) after an edit; the colours come from the ERP's variants in one statement.
// The installation's rule says which kinds a complete variant needs and how many; it is kept in
// Cobertura.ini next to the program. Shared by the catalog window and galvora-admin; no widgets.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "uCargaReferencias.h"

class TKvConnection;

namespace Cobertura {

// The kinds a variant is judged by, in the order of the table's and the CSV's columns.
enum class TTipo { Foto = 0, Detalhes, Informativos, Giro360, Videos };
constexpr int NumTipos = 5;
QString NomeTipo(TTipo Tipo);  // "Foto", "Detalhes", ... as the user reads them

// How many of each kind a complete variant needs (0: not required). Default: a photo, one image
// detail and a 360 with its 25 frames.
struct TRegra {
    int Minimo[NumTipos] = {1, 1, 0, 25, 0};
    int operator[](TTipo t) const { return Minimo[int(t)]; }
    int& operator[](TTipo t) { return Minimo[int(t)]; }
    bool operator==(const TRegra&) const = default;
};
// The rule of the installation whose program folder is Pasta (defaults when the file is missing,
// values out of range held to it).
TRegra LerRegra(const QString& Pasta);
// Throws std::runtime_error with a message for the user when the file can't be written.
void GravarRegra(const QString& Pasta, const TRegra& Regra);
QString ArquivoRegra(const QString& Pasta);  // Pasta/Cobertura.ini

// One variant's line.
struct TLinha {
    QString Referencia, Padronizacao;
    QString Cor;          // the ERP's DESC_PP; empty when the ERP has no such variant
    bool SemErp = false;  // the ERP has no row for this variant
    bool Oculta = false;  // the variant itself is hidden from the catalogue
    int Valor[NumTipos] = {0, 0, 0, 0, 0};
    int Ocultos = 0;  // hidden items (photo, details, callouts, 360s, videos) that would apply
    int operator[](TTipo t) const { return Valor[int(t)]; }
    // Below the rule's minimum, or none at all of a kind the rule does not require.
    bool Falta(TTipo t, const TRegra& Regra) const;
    bool Completo(const TRegra& Regra) const;
};

// Aggregate counts of the details of one scope (a variant's own, a product's, or every product's).
struct TContagem {
    int Detalhes = 0, Informativos = 0, Giro360 = 0, Videos = 0, Ocultos = 0;
};

class TCobertura {
public:
    // Reads the whole catalog and the ERP's colours and classification. Throws TErroBanco.
    void Calcular(TKvConnection& Catalogo, TKvConnection& Erp);
    // Reads again only the given references (their variants, details and colours; a reference no
    // longer in the catalog goes away) and the details for every product.
    void Atualizar(TKvConnection& Catalogo, TKvConnection& Erp, const QStringList& Referencias);

    // Every variant, by reference code then variant code (ordinal).
    QList<TLinha> Linhas() const;
    QStringList Referencias() const { return FVariantes.keys(); }
    bool Calculada() const { return FCalculada; }
    const TClassificacoes& Classificacoes() const { return FClassificacoes; }
    // The ERP's description of a reference (DESC_PR); empty when the ERP has none.
    QString Descricao(const QString& Referencia) const { return FDescricoes.value(Referencia); }

    // The largest number of values one IN list of a statement carries (Firebird takes 1,500).
    static constexpr int MaxValoresIn = 1000;

private:
    struct TVariante {
        QString Codigo;
        bool Foto = false, Oculta = false;
    };
    void LerDetalhes(TKvConnection& Catalogo, const QString& Filtro, const QStringList& Valores);
    void LerCores(TKvConnection& Erp, const QStringList* Referencias);  // null: every variant
    QMap<QString, QList<TVariante>> FVariantes;  // by reference, variants in code order
    QHash<QString, TContagem> FProprios;         // "ref\x1Fvariant": the variant's own details
    QHash<QString, TContagem> FProduto;          // by reference: its product's details
    TContagem FTodos;                            // for every product
    QHash<QString, QString> FCores;              // "ref\x1Fvariant": DESC_PP
    QHash<QString, QString> FDescricoes;         // by reference: DESC_PR
    TClassificacoes FClassificacoes;
    bool FCalculada = false;
};

// The statements a whole reading runs, as they are sent (the benchmark times them bare); the ERP's
// classification is read by LerClassificacoes besides.
QStringList ConsultasCatalogo();
QStringList ConsultasErp();

// Grouping of the lines as the strip groups its references (the order of TTipoAbas).
enum class TAgrupar { Linha = 0, Colecao = 1, Grupo = 2, Marca = 3 };
// The ERP's default grouping letter (PEDVENDA / ABA_PADRAO): "C", "L", "G"; any other gives Linha.
TAgrupar AgruparPorLetra(const QString& Letra);

struct TGrupo {
    QString Codigo, Descricao;  // empty code: "OUTROS"
    QList<TLinha> Linhas;       // by reference then variant
    int Completas = 0;
    int Percentual() const;  // completas of the variants, rounded down; 0 without variants
};
// Groups by the references' classification; groups ordered by description (ordinal), as the tabs.
QList<TGrupo> Agrupar(const QList<TLinha>& Linhas, const TClassificacoes& Classificacoes, TAgrupar Por,
                      const TRegra& Regra);

// The CSV of the lines: UTF-8 with a byte-order mark, ';' between fields, CRLF line ends, a header
// line, one line per variant in the order given, completo as S or N, fields quoted as CSV needs;
// at the end the reference's collection (its description in Classificacoes, empty when it has
// none) and oculta, S when the variant itself is hidden from the catalogue.
QByteArray Csv(const QList<TLinha>& Linhas, const TRegra& Regra, const TClassificacoes& Classificacoes);
QString CampoCsv(const QString& Texto);

}  // namespace Cobertura
