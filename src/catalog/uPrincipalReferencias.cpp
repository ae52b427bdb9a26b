// The reference strip of the main window: loading, grouping tabs, filtering and selection.
#include "uPrincipal.h"

#include "uCarregarReferencias.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uItemGaleria.h"
#include "uKvHorzScrollBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <algorithm>
#include <exception>

namespace {
// References are read in blocks of this many codes: one ERP statement and one thumbnail statement
// per block instead of one of each per product.
constexpr int TamanhoBloco = 100;

QString L(const char* t) { return QString::fromLatin1(t); }

QString ListaParametros()
{
    QStringList p;
    for (int i = 0; i < TamanhoBloco; ++i)
        p << QStringLiteral(":P%1").arg(i);
    return p.join(u',');
}

void VincularBloco(TKvQuery& q, const QStringList& codigos, int inicio)
{
    const QVariant nulo{QMetaType(QMetaType::QString)};
    for (int i = 0; i < TamanhoBloco; ++i) {
        const int k = inicio + i;
        q.SetParam(QStringLiteral("P%1").arg(i), k < codigos.size() ? QVariant(codigos[k]) : nulo);
    }
}

struct TClassificacao {
    QString Linha, LinhaDescr, Grupo, GrupoDescr, Colecao, ColecaoDescr, Marca, MarcaDescr, EmLinha;
};

// Lets the loading window repaint now and then (about every 30 ms) instead of after every row.
class TRespiro {
public:
    TRespiro() { FRelogio.start(); }
    void operator()(bool forcar = false)
    {
        if (forcar || FRelogio.elapsed() >= 30) {
            QCoreApplication::processEvents();
            FRelogio.restart();
        }
    }

private:
    QElapsedTimer FRelogio;
};
}

void TfrmGaleria::CarregarReferencias(TfrmCarregarReferencias* Janela)
{
    FCarregando = Janela;
    auto texto = [&](const QString& t) {
        if (FCarregando)
            FCarregando->Label8->setText(t);
    };
    auto progresso = [&](int maximo, int valor) {
        if (FCarregando) {
            if (maximo >= 0)
                FCarregando->prgReferencia->setMaximum(std::max(1, maximo));
            FCarregando->prgReferencia->setValue(valor);
        }
    };

    scrReferencia->hide();
    std::exception_ptr erro;
    try {
        TRespiro respiro;
        TKvQuery& produtos = FGlobal->sqlProdutos;
        produtos.Reopen();
        const int total = produtos.RecordCount();
        texto(QStringLiteral("Carregando as referências..."));
        progresso(total, 0);
        QStringList codigos, textos;
        codigos.reserve(total);
        textos.reserve(total);
        for (produtos.First(); !produtos.Eof(); produtos.Next()) {
            codigos << produtos.AsString(L("COD_PR"));
            textos << produtos.AsString(L("TEXT_PR"));
        }
        respiro(true);

        // ERP classification of every catalog product, a block of codes at a time.
        TKvQuery info(FExterno->sqlConn,
                      L("SELECT COD_PR, COLECAO_PR, GRUPO_PR, LINHA_PR, MARCA_PR, MARCA.DESC_TA AS MARCA_DESCRICAO, "
                        "LINHA.DESC_TA AS LINHA_DESCRICAO, COLECAO.DESC_TA AS COLECAO_DESCRICAO, GRUPO.DESC_TA AS "
                        "GRUPO_DESCRICAO, EMLINHA_PR FROM PRODUTO "
                        "LEFT OUTER JOIN TABELA MARCA ON (MARCA.NUM_TA = '70' AND MARCA.COD_TA=PRODUTO.MARCA_PR) "
                        "LEFT OUTER JOIN TABELA LINHA ON (LINHA.NUM_TA = '05' AND LINHA.COD_TA=PRODUTO.LINHA_PR) "
                        "LEFT OUTER JOIN TABELA COLECAO ON (COLECAO.NUM_TA = '03' AND "
                        "COLECAO.COD_TA=PRODUTO.COLECAO_PR) "
                        "LEFT OUTER JOIN TABELA GRUPO ON (GRUPO.NUM_TA = '06' AND GRUPO.COD_TA=PRODUTO.GRUPO_PR) "
                        "WHERE COD_PR IN (") + ListaParametros() + L(")"));
        QHash<QString, TClassificacao> classificacao;
        classificacao.reserve(total);
        int achados = 0;
        for (int inicio = 0; inicio < codigos.size(); inicio += TamanhoBloco) {
            info.Close();
            VincularBloco(info, codigos, inicio);
            info.Open();
            for (info.First(); !info.Eof(); info.Next()) {
                TClassificacao c;
                c.Colecao = info.AsString(L("COLECAO_PR"));
                c.Grupo = info.AsString(L("GRUPO_PR"));
                c.Linha = info.AsString(L("LINHA_PR"));
                c.Marca = info.AsString(L("MARCA_PR"));
                c.MarcaDescr = info.AsString(L("MARCA_DESCRICAO"));
                c.LinhaDescr = info.AsString(L("LINHA_DESCRICAO"));
                c.ColecaoDescr = info.AsString(L("COLECAO_DESCRICAO"));
                c.GrupoDescr = info.AsString(L("GRUPO_DESCRICAO"));
                c.EmLinha = info.AsString(L("EMLINHA_PR"));
                classificacao.insert(info.AsString(L("COD_PR")), c);
                ++achados;
            }
            progresso(-1, achados);
            respiro();
        }
        info.Close();

        texto(QStringLiteral("Carregando as imagens..."));
        respiro(true);
        FSelectedRef = nullptr;
        for (TItemGaleria* t : std::as_const(FRefList))
            delete t;
        FRefList.clear();
        progresso(total, 0);

        // First thumbnail of each reference (first variant in code order that has one): the keys
        // in one pass without the pictures, then the pictures a block at a time by primary key.
        TKvQuery primeiras(FGlobal->sqlConn,
                           L("SELECT PRODUTO_PP, COD_PP FROM PADRONIZ_PRODUTO WHERE NOT THUMB_PP IS NULL "
                             "ORDER BY PRODUTO_PP, PADRONIZ_PP"));
        primeiras.Open();
        QHash<QString, int> chaveThumb;
        chaveThumb.reserve(total);
        for (primeiras.First(); !primeiras.Eof(); primeiras.Next()) {
            const QString produto = primeiras.AsString(L("PRODUTO_PP"));
            if (!chaveThumb.contains(produto))
                chaveThumb.insert(produto, primeiras.AsInteger(L("COD_PP")));
        }
        primeiras.Close();
        respiro(true);

        TKvQuery thumbs(FGlobal->sqlConn, L("SELECT COD_PP, THUMB_PP FROM PADRONIZ_PRODUTO WHERE COD_PP IN (") +
                                              ListaParametros() + L(")"));
        for (int inicio = 0; inicio < codigos.size(); inicio += TamanhoBloco) {
            const int fim = std::min<int>(inicio + TamanhoBloco, codigos.size());
            QStringList chaves;
            for (int k = inicio; k < fim; ++k)
                if (const auto c = chaveThumb.constFind(codigos[k]); c != chaveThumb.constEnd())
                    chaves << QString::number(*c);
            QHash<int, QByteArray> bloco;
            if (!chaves.isEmpty()) {
                thumbs.Close();
                VincularBloco(thumbs, chaves, 0);
                thumbs.Open();
                for (thumbs.First(); !thumbs.Eof(); thumbs.Next())
                    bloco.insert(thumbs.AsInteger(L("COD_PP")), thumbs.AsBytes(L("THUMB_PP")));
                thumbs.Close();
            }
            for (int k = inicio; k < fim; ++k) {
                const TClassificacao c = classificacao.value(codigos[k]);
                const auto chave = chaveThumb.constFind(codigos[k]);
                const QByteArray thumb = chave == chaveThumb.constEnd() ? QByteArray() : bloco.value(*chave);
                AdicionarReferencia(codigos[k], textos[k], c.Linha, c.LinhaDescr, c.Grupo, c.GrupoDescr, c.Colecao,
                                    c.ColecaoDescr, c.Marca, c.MarcaDescr, c.EmLinha, thumb);
            }
            progresso(-1, fim);
            respiro();
        }
    } catch (...) {
        erro = std::current_exception();
    }

    scrReferencia->show();
    if (FCarregando)
        FCarregando->close();
    FCarregando = nullptr;
    try {
        CriarAbasProduto();
    } catch (...) {
        if (!erro)
            erro = std::current_exception();
    }
    showMaximized();
    emit ReferenciasCarregadas();
    if (erro)
        std::rethrow_exception(erro);
}

TItemGaleria* TfrmGaleria::AdicionarReferencia(const QString& Codigo, const QString& Descricao, const QString& Linha,
                                               const QString& LinhaDescricao, const QString& Grupo,
                                               const QString& GrupoDescricao, const QString& Colecao,
                                               const QString& ColecaoDescricao, const QString& Marca,
                                               const QString& MarcaDescricao, const QString& EmLinhaFlag,
                                               std::optional<QByteArray> Thumbnail)
{
    auto* item = new TItemGaleria(layFotos);
    item->hide();
    item->move(0, 0);
    item->setTitulo(Codigo);
    item->setReference(Codigo);
    item->OnClick = [this](TItemGaleria* t) { SelecionarReferencia(t); };
    item->setText(Descricao);
    item->setLinha(Linha);
    item->setLinhaDescr(LinhaDescricao);
    item->setGrupo(Grupo);
    item->setGrupoDescr(GrupoDescricao);
    item->setColecao(Colecao);
    item->setColecaoDescr(ColecaoDescricao);
    item->setMarca(Marca);
    item->setMarcaDescr(MarcaDescricao);
    item->setEmLinha(EmLinhaFlag);
    if (EmLinhaFlag == QLatin1String("A"))
        item->setMsg(QStringLiteral("Fora de Linha em Estoque"));
    else if (EmLinhaFlag == QLatin1String("N"))
        item->setMsg(QStringLiteral("Fora de Linha"));
    else
        item->setMsg(QString());

    if (!Thumbnail) {
        TKvQuery& q = FGlobal->sqlThumbRef;
        q.Close();
        q.SetParam(L("PRODUTO"), Codigo);
        q.Open();
        Thumbnail = q.IsEmpty() ? QByteArray() : q.AsBytes(L("THUMB_PP"));
        q.Close();
    }
    item->setBitmapReserva(FThumbSemImage);
    if (Thumbnail->isEmpty())
        item->setBitmap(FThumbSemImage);
    else
        item->setThumbnailData(*Thumbnail);
    FRefList.append(item);
    return item;
}

QString TfrmGaleria::CodigoAgrupamento(const TItemGaleria* Item, TTipoAbas Tipo)
{
    switch (Tipo) {
    case TTipoAbas::taLinha: return Item->Linha();
    case TTipoAbas::taGrupo: return Item->Grupo();
    case TTipoAbas::taColecao: return Item->Colecao();
    case TTipoAbas::taMarca: return Item->Marca();
    }
    return {};
}

QString TfrmGaleria::DescricaoAgrupamento(const TItemGaleria* Item, TTipoAbas Tipo)
{
    if (CodigoAgrupamento(Item, Tipo).isEmpty())
        return QStringLiteral("OUTROS");
    switch (Tipo) {
    case TTipoAbas::taLinha: return Item->LinhaDescr();
    case TTipoAbas::taGrupo: return Item->GrupoDescr();
    case TTipoAbas::taColecao: return Item->ColecaoDescr();
    case TTipoAbas::taMarca: return Item->MarcaDescr();
    }
    return {};
}

void TfrmGaleria::CriarAbasProduto(const QString& Default)
{
    // Layout updates of the tab strip are suspended until the end, also on error.
    struct TSuspensao {
        QWidget* w;
        explicit TSuspensao(QWidget* x) : w(x) { w->setUpdatesEnabled(false); }
        ~TSuspensao() { w->setUpdatesEnabled(true); }
    } suspensao(scrAbasHorz);

    if (FSelectedTab)
        FSelectedTab->setSelected(false);
    FSelectedTab = nullptr;
    for (TAbaGaleria* a : std::as_const(FAbas))
        delete a;
    FAbas.clear();

    struct TAgrupamento {
        QString Codigo, Descricao;
    };
    QList<TAgrupamento> buckets;
    QSet<QString> vistos;
    for (const TItemGaleria* t : std::as_const(FRefList)) {
        const QString codigo = CodigoAgrupamento(t, FTipoAbas);
        if (vistos.contains(codigo))
            continue;
        vistos.insert(codigo);
        buckets.append({codigo, DescricaoAgrupamento(t, FTipoAbas)});
    }
    // Ordinal, case-sensitive comparison by UTF-16 code units; equal descriptions keep their order.
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const TAgrupamento& a, const TAgrupamento& b) { return a.Descricao < b.Descricao; });

    int x = 6;
    for (int j = 0; j < buckets.size(); ++j) {
        auto* aba = new TAbaGaleria(layAbas, TAbaTipo::abHorizontal, layAbaHorz);
        aba->setObjectName(QStringLiteral("aba%1").arg(j));
        aba->setGeometry(x, 3, 250, 32);
        x += 250 + 10;
        aba->setText(buckets[j].Descricao);
        aba->setColorIndex(j + 1);
        aba->setReference(buckets[j].Codigo);
        aba->OnSelect = [this](TAbaGaleria* a) { SelecionarAba(a); };
        aba->setAttribute(Qt::WA_TransparentForMouseEvents);
        aba->grabGesture(Qt::PanGesture);
        aba->show();
        FAbas.append(aba);
    }
    layAbas->resize(std::max(x - 4, 0), 35);

    if (FAbas.isEmpty())
        return;
    if (Default.isEmpty()) {
        FAbas.first()->setSelected(true);
    } else {
        for (TAbaGaleria* a : std::as_const(FAbas)) {
            if (a->Reference() == Default) {
                FSelectedTab = a;
                a->setSelected(true);
                break;
            }
        }
    }
    if (!FSelectedTab)
        FAbas.first()->setSelected(true);
}

void TfrmGaleria::SelecionarAba(TAbaGaleria* Aba)
{
    if (FSelectedTab && FSelectedTab != Aba) {
        FSelectedTab->setSelected(false);
        if (FSelectedRef)
            FSelectedRef->setSelected(false);
    }
    FSelectedTab = Aba;

    // Bring the tab into view.
    const int offset = scrAbasHorz->ViewportPositionX();
    const int largura = scrAbasHorz->viewport()->width();
    const int esquerda = Aba->x();
    const int direita = Aba->x() + Aba->width();
    if (esquerda < offset)
        scrAbasHorz->setViewportPositionX(esquerda - 10);
    else if (direita > offset + largura)
        scrAbasHorz->setViewportPositionX(direita + 10 - largura);

    FFilterOption = Aba->Reference();
    for (TItemGaleria* t : std::as_const(FRefList)) {
        if (CodigoAgrupamento(t, FTipoAbas) == FFilterOption) {
            SelecionarReferencia(t);
            break;
        }
    }
    FiltrarReferencias();
}

void TfrmGaleria::FiltrarReferencias()
{
    // Repainting waits until the row is rebuilt (also on error); tiles that stay keep their picture.
    struct TSuspensao {
        QWidget* w;
        explicit TSuspensao(QWidget* x) : w(x) { w->setUpdatesEnabled(false); }
        ~TSuspensao() { w->setUpdatesEnabled(true); }
    } suspensao(scrReferencia);

    int x = 0;
    for (TItemGaleria* t : std::as_const(FRefList)) {
        const bool mostrar = CodigoAgrupamento(t, FTipoAbas) == FFilterOption &&
                             (!FApenasEmLinha || t->EmLinha() == QLatin1String("S"));
        if (mostrar) {
            t->move(x, 0);
            t->show();
            x += t->width();
        } else {
            t->hide();
        }
    }
    layFotos->resize(x, layFotos->height());
}

QList<TItemGaleria*> TfrmGaleria::ReferenciasVisiveis() const
{
    QList<TItemGaleria*> r;
    for (TItemGaleria* t : FRefList)
        if (!t->isHidden())
            r.append(t);
    std::stable_sort(r.begin(), r.end(), [](const TItemGaleria* a, const TItemGaleria* b) { return a->x() < b->x(); });
    return r;
}

void TfrmGaleria::SelecionarReferencia(TItemGaleria* Item)
{
    PararAnimacao360();
    if (FSelectedRef && FSelectedRef != Item)
        FSelectedRef->setSelected(false);
    FSelectedRef = Item;
    Item->setSelected(true);
    lblReferencia->setText(Item->Titulo());
    lblReferencia->adjustSize();
    CarregarPadronizacao(Item->Reference());
    edtRefDescricao->setPlainText(Item->Text().isEmpty() ? QStringLiteral("Descrição do produto - Click para digitar")
                                                         : Item->Text());
    if (paginas->currentWidget() == pgCaixas)
        CarregarCaixas();
}

void TfrmGaleria::scrAbasHorzMouseUp(QPointF Pos)
{
    const double x = scrAbasHorz->ViewportPositionX() + Pos.x();
    for (TAbaGaleria* a : std::as_const(FAbas)) {
        if (a->x() <= x && x <= a->x() + a->width() && Pos.y() <= a->y() + a->height()) {
            if (a != FSelectedTab)
                a->setSelected(true);
            return;
        }
    }
}
