#pragma once
// Catalogue operations: every statement the catalog window, its pages and the dialogs send, by
// name. Reads hand back a statement ready to open (the caller walks its rows); writes run at once,
// and a write of several rows runs in one transaction: it is stored whole or not at all. Values
// always travel as parameters. Errors are thrown as TErroBanco. User-interface thread only, except
// the reads given a connection, which run on the thread that owns it.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <optional>

#include "uBanco.h"

class TdmExterno;
class TdmGlobal;

namespace Catalogo {

// A product to add with the codes of its variants.
struct TProdutoNovo {
    QString Codigo;
    QStringList Padronizacoes;
};

// --- Reads (statements to open) ---
// Catalog: every product's code (COD_PR).
TKvQuery Produtos(TdmGlobal& Global);
// Catalog: for each product that has a thumbnail, the first variant in code order that has one
// (PRODUTO_PP, PADRONIZ_PP); no picture bytes travel.
TKvQuery PrimeirasPadronizacoesComMiniatura(TdmGlobal& Global);
TKvQuery PrimeirasPadronizacoesComMiniatura(TKvConnection& Conexao);
// Catalog, on the given connection: the strip's references in code order (COD_PR, TEXT_PR).
TKvQuery ReferenciasDaFaixa(TKvConnection& Conexao);
// Catalog: a reference's first thumbnail (of its first variant in code order that has one); empty
// when none has.
QByteArray MiniaturaReferencia(TdmGlobal& Global, const QString& Produto);
// Catalog, on the given connection (any thread, one connection per thread): the first thumbnail of
// each of at most 16 products, from the first variant in code order that has one (PRODUTO_PP,
// THUMB_PP). A product without a thumbnail gives no row.
TKvQuery PrimeirasMiniaturasDe(TKvConnection& Conexao, const QStringList& Produtos);
// Catalog: every variant with whether it has a photo (PRODUTO_PP, PADRONIZ_PP, TEM_FOTO 0 or 1).
TKvQuery PadronizacoesComFoto(TdmGlobal& Global);
// ERP: the variants of one product with their colour descriptions (PADRONIZ_PP, DESC_PP);
// parameter PRODUTO.
TKvQuery CoresPadronizacoesERP(TdmExterno& Externo);
// ERP: the descriptions of the classification tables 03, 05, 06 and 70 (NUM_TA, COD_TA, DESC_TA).
TKvQuery TabelasClassificacao(TdmExterno& Externo);
TKvQuery TabelasClassificacao(TKvConnection& Erp);
// ERP: every product's classification (COD_PR, COLECAO_PR, GRUPO_PR, LINHA_PR, MARCA_PR, EMLINHA_PR).
TKvQuery ClassificacaoProdutos(TdmExterno& Externo);
TKvQuery ClassificacaoProdutos(TKvConnection& Erp);
// ERP: the variants blocked for registration (PROD_PP, PADRONIZ_PP).
TKvQuery PadronizacoesBloqueadasERP(TdmExterno& Externo);
// ERP: the product search of the add-product dialog, one clause a line, for the criteria builder.
QStringList PesquisaProdutosERP();

// Read by the dialogs and the login.
// A product of the catalog the ERP no longer has or marks out of line ("N"), with the ERP's
// descriptions of its classification (empty when the ERP no longer has it).
struct TProdutoForaDeLinha {
    QString Codigo;
    QString Linha, Grupo, Colecao, Marca;
};
// Catalog products missing from the ERP or out of line there, in catalog order.
QList<TProdutoForaDeLinha> ProdutosForaDeLinha(TdmGlobal& Global, TdmExterno& Externo);
// A variant by its product and code (Codigo: the catalog's COD_PP; 0 for the ERP's).
struct TPadronizacaoChave {
    int Codigo = 0;
    QString Produto;
    QString Padronizacao;
};
// Catalog: every variant, as the blocked-variant check walks them.
QList<TPadronizacaoChave> PadronizacoesParaVerificar(TdmGlobal& Global);
// ERP: the variants blocked for registration.
QList<TPadronizacaoChave> PadronizacoesBloqueadas(TdmExterno& Externo);
// An entry of an ERP code table: its code and description.
struct TItemTabela {
    QString Codigo;
    QString Descricao;
};
// ERP: the code tables of the product filters, read again on each call.
QList<TItemTabela> LinhasERP(TdmExterno& Externo);
QList<TItemTabela> GruposERP(TdmExterno& Externo);
QList<TItemTabela> MarcasERP(TdmExterno& Externo);
QList<TItemTabela> ColecoesERP(TdmExterno& Externo);
// ERP: runs a product search made by the criteria builder (Texto) with its parameters (name,
// value) and returns its rows.
QList<QSqlRecord> PesquisarProdutosERP(TdmExterno& Externo, const QString& Texto,
                                       const QList<QPair<QString, QString>>& Parametros);
// The groups (GRUPOS_US) of the user the last TdmGlobal::validarLogin found.
QString GruposDoLogin(TdmGlobal& Global);

// --- Writes ---
// Adds the products, each with its variants (no photo yet), all in one transaction.
void AdicionarProdutos(TdmGlobal& Global, const QList<TProdutoNovo>& Produtos);
// Deletes the products and their variants, all in one transaction, each kept in the trash first
// (Origem: where the removal was asked for).
void ExcluirProdutos(TdmGlobal& Global, const QStringList& Codigos,
                     const QString& Origem = QStringLiteral("Produtos"));
// Adds the variants of Codigos the product does not have yet, in one transaction; returns the codes
// added, in the given order.
QStringList ImportarPadronizacoes(TdmGlobal& Global, const QString& Produto, const QStringList& Codigos);
// Deletes one variant by its key (COD_PP), kept in the trash first.
void ExcluirPadronizacao(TdmGlobal& Global, int Codigo);
// Stores a variant's photo and thumbnail (encoded pictures).
void GravarFotoPadronizacao(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao,
                            const QByteArray& Imagem, const QByteArray& Thumb);
// Removes a variant's photo and thumbnail (kept in the trash first) and stamps the change.
void RemoverFotoPadronizacao(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao);
// Hides a variant from the published catalogue (Exibir false) or publishes it again, with its
// details, in one transaction. A variant whose stored flag already says so (hidden: 'N'; shown:
// 'S' or empty) is left untouched, and so are its details and their callouts.
void ExibirPadronizacao(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao, bool Exibir);
// Copies a variant's photo and thumbnail to the variants of the same product that have no photo;
// returns how many received it.
int CopiarFotoPadronizacao(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao);
// Stores a product's description (TEXT_PR); with Antigo, only while the stored text still is Antigo
// (TErroBanco of kind Alterado otherwise; Removido when the product is gone).
void GravarDescricaoProduto(TdmGlobal& Global, const QString& Produto, const QString& Texto,
                            const std::optional<QString>& Antigo = std::nullopt);
// TEXT_PR as stored now ("" for NULL); nullopt when the product is no longer in the catalog.
std::optional<QString> DescricaoProduto(TdmGlobal& Global, const QString& Produto);

// Variants and photos read by the photos page and the folder intake.
// One variant of a product as the photos page's column shows it.
struct TPadronizacaoFoto {
    QString Padronizacao;             // PADRONIZ_PP
    std::optional<QByteArray> Thumb;  // THUMB_PP (nullopt: NULL)
    bool Oculta = false;              // ENVIAR_ZIVOVERO_PP = 'N': not shown in the catalogue
};
// Catalog: the variants of a product in code order, with their thumbnails.
QList<TPadronizacaoFoto> PadronizacoesDoProduto(TdmGlobal& Global, const QString& Produto);
// Catalog: a variant's photo (IMAGEM_PP); empty when there is no such variant or no photo.
QByteArray FotoPadronizacao(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao);

}  // namespace Catalogo
