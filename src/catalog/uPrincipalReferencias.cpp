// The reference strip of the main window: loading, grouping tabs, filtering and selection.
#include "uPrincipal.h"

#include "uCarregarReferencias.h"
#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uItemGaleria.h"
#include "uKvHorzScrollBox.h"
#include "uMiniaturasFaixa.h"
#include "uPaginaDetalhes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <algorithm>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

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
        // The catalog is open: the thumbnail worker connects while the rest is read.
        FMiniaturas->Preparar();
        const int total = produtos.RecordCount();
        texto(u"Carregando as referências..."_s);
        progresso(total, 0);
        QStringList codigos, textos;
        codigos.reserve(total);
        textos.reserve(total);
        for (produtos.First(); !produtos.Eof(); produtos.Next()) {
            codigos << produtos.AsString(u"COD_PR"_s);
            textos << produtos.AsString(u"TEXT_PR"_s);
        }
        respiro(true);
        // ERP classification: the code tables once, then the products (one pass, no joins), kept
        // only for the catalog's codes.
        TKvQuery tabelas = Catalogo::TabelasClassificacao(*FExterno);
        tabelas.Open();
        QHash<QString, QString> descricoes;  // NUM_TA + '\n' + COD_TA -> DESC_TA
        for (tabelas.First(); !tabelas.Eof(); tabelas.Next())
            descricoes.insert(tabelas.AsString(u"NUM_TA"_s) + u'\n' + tabelas.AsString(u"COD_TA"_s),
                              tabelas.AsString(u"DESC_TA"_s));
        tabelas.Close();
        auto descricao = [&](const QString& tabela, const QString& codigo) {
            return codigo.isEmpty() ? QString() : descricoes.value(tabela + u'\n' + codigo);
        };
        const QSet<QString> doCatalogo(codigos.cbegin(), codigos.cend());
        TKvQuery info = Catalogo::ClassificacaoProdutos(*FExterno);
        info.Open();
        QHash<QString, TClassificacao> classificacao;
        classificacao.reserve(total);
        progresso(info.RecordCount(), 0);
        int lidos = 0;
        for (info.First(); !info.Eof(); info.Next(), ++lidos) {
            const QString codigo = info.AsString(u"COD_PR"_s);
            if (doCatalogo.contains(codigo)) {
                TClassificacao c;
                c.Colecao = info.AsString(u"COLECAO_PR"_s);
                c.Grupo = info.AsString(u"GRUPO_PR"_s);
                c.Linha = info.AsString(u"LINHA_PR"_s);
                c.Marca = info.AsString(u"MARCA_PR"_s);
                c.MarcaDescr = descricao(u"70"_s, c.Marca);
                c.LinhaDescr = descricao(u"05"_s, c.Linha);
                c.ColecaoDescr = descricao(u"03"_s, c.Colecao);
                c.GrupoDescr = descricao(u"06"_s, c.Grupo);
                c.EmLinha = info.AsString(u"EMLINHA_PR"_s);
                classificacao.insert(codigo, c);
            }
            if (lidos % 256 == 0) {
                progresso(-1, lidos);
                respiro();
            }
        }
        info.Close();
        texto(u"Carregando as imagens..."_s);
        respiro(true);
        FSelectedRef = nullptr;
        FMiniaturas->Reiniciar();
        for (TItemGaleria* t : std::as_const(FRefList))
            delete t;
        FRefList.clear();
        progresso(total, 0);

        // Which references have a thumbnail (the first variant, in variant-code order, that has
        // one): their tiles read it when they come into view; the others show the no-image picture.
        TKvQuery primeiras = Catalogo::PrimeirasPadronizacoesComMiniatura(*FGlobal);
        primeiras.Open();
        QSet<QString> comMiniatura;
        comMiniatura.reserve(primeiras.RecordCount());
        for (primeiras.First(); !primeiras.Eof(); primeiras.Next())
            comMiniatura.insert(primeiras.AsString(u"PRODUTO_PP"_s));
        primeiras.Close();
        respiro(true);

        for (int k = 0; k < codigos.size(); ++k) {
            const TClassificacao c = classificacao.value(codigos[k]);
            TItemGaleria* item = AdicionarReferencia(codigos[k], textos[k], c.Linha, c.LinhaDescr, c.Grupo,
                                                     c.GrupoDescr, c.Colecao, c.ColecaoDescr, c.Marca,
                                                     c.MarcaDescr, c.EmLinha, QByteArray());
            item->setMiniaturaPendente(comMiniatura.contains(codigos[k]));
            if (k % 64 == 0) {
                progresso(-1, k + 1);
                respiro();
            }
        }
        progresso(-1, int(codigos.size()));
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

TItemGaleria* TfrmGaleria::AdicionarReferencia(const QString& Codigo, const QString& Descricao,
                                               const QString& Linha, const QString& LinhaDescricao,
                                               const QString& Grupo, const QString& GrupoDescricao,
                                               const QString& Colecao, const QString& ColecaoDescricao,
                                               const QString& Marca, const QString& MarcaDescricao,
                                               const QString& EmLinhaFlag,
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
    if (EmLinhaFlag == u"A"_s)
        item->setMsg(u"Fora de Linha em Estoque"_s);
    else if (EmLinhaFlag == u"N"_s)
        item->setMsg(u"Fora de Linha"_s);
    else
        item->setMsg(QString());

    if (!Thumbnail) {
        TKvQuery& q = FGlobal->sqlThumbRef;
        q.Close();
        q.SetParam(u"PRODUTO"_s, Codigo);
        q.Open();
        Thumbnail = q.IsEmpty() ? QByteArray() : q.AsBytes(u"THUMB_PP"_s);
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
        aba->setObjectName(u"aba%1"_s.arg(j));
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
        const bool mostrar =
            CodigoAgrupamento(t, FTipoAbas) == FFilterOption && (!FApenasEmLinha || t->EmLinha() == u"S"_s);
        // Only tiles that change are touched: hiding a hidden tile still costs its parent work,
        // and a catalogue has thousands of them.
        if (mostrar) {
            if (t->pos() != QPoint(x, 0))
                t->move(x, 0);
            if (t->isHidden())
                t->show();
            x += t->width();
        } else if (!t->isHidden()) {
            t->hide();
        }
    }
    layFotos->resize(x, layFotos->height());
    FMiniaturas->FaixaMudou();
}

bool TfrmGaleria::BuscandoMiniaturas() const { return FMiniaturas->Ocupado(); }

QList<TItemGaleria*> TfrmGaleria::ReferenciasVisiveis() const
{
    QList<TItemGaleria*> r;
    for (TItemGaleria* t : FRefList)
        if (!t->isHidden())
            r.append(t);
    std::stable_sort(r.begin(), r.end(),
                     [](const TItemGaleria* a, const TItemGaleria* b) { return a->x() < b->x(); });
    return r;
}

void TfrmGaleria::SelecionarReferencia(TItemGaleria* Item)
{
    FPaginaDetalhes->PararAnimacao360();
    if (FSelectedRef && FSelectedRef != Item)
        FSelectedRef->setSelected(false);
    FSelectedRef = Item;
    Item->setSelected(true);
    emit ReferenciaSelecionada(Item);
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
