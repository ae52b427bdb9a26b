// The callouts of image details and the 360-degree details on the details page: the callout panel
// (layDetalheInformativo) and the 360 player (layPlayer360) with its strip of frames (src360).
// TPainelInformativos and TPlayer360 do the work; the page tells them which detail is shown.
#include "uDmGLobal.h"
#include "uFrame360.h"
#include "uInformativo.h"
#include "uInformativos.h"
#include "uItemGaleria.h"
#include "uKvControle.h"
#include "uKvImage.h"
#include "uPaginaDetalhes.h"
#include "uPainelInformativos.h"
#include "uPlayer360.h"
#include "uAcoes.h"
#include "uSelecao.h"
#include "uResources.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Fills a panel with one widget.
void Preencher(QWidget* Painel, QWidget* Conteudo)
{
    auto* l = new QVBoxLayout(Painel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Conteudo);
}
}  // namespace

void TPaginaDetalhes::CriarInformativos360()
{
    PainelInformativos = new TPainelInformativos(*FGlobal, imgDetalhe, layDetalheInformativo);
    Preencher(layDetalheInformativo, PainelInformativos);
    // Callouts belong to image details only.
    PainelInformativos->DetalheSelecionado = [this] {
        TDetalheInfo* info = Info(FSelectedDetail);
        return info && info->Tipo == TDetalheTipo::tpImagem ? FSelectedDetail->KeyValue().toInt() : -1;
    };
    PainelInformativos->AoFalhar = [this] { RecarregarDetalhes(); };

    src360->setFixedHeight(TFrame360::Altura);
    Player360 = new TPlayer360(src360, imgDetalhe, layPlayer360);
    Preencher(layPlayer360, Player360);
    // The 25 frame tiles are made when a 360-degree detail is first shown.
}

// --- 360 ---

void TPaginaDetalhes::acDetalhe360Execute()
{
    TItemGaleria* pad = FSelecao->Padronizacao();
    if (!pad)
        return;
    const QString titulo = u"Detalhe %1"_s.arg(FDetalhes.size() + 1);
    // The detail and its 25 frames, each with the placeholder picture, in one transaction.
    const int codigo =
        Detalhes360::Criar(*FGlobal, pad->Reference(), pad->KeyValue(), titulo,
                           TPlayer360::ThumbSemImagemCodificado(), LoadResourceData(u"semimagem"_s));
    TItemGaleria* tile = NovoTile(codigo, titulo, new TDetalheInfo(u"N"_s, TDetalheTipo::tp360, nullptr));
    tile->setBitmap(LoadBitmapFromResource(u"rotate"_s));
    // Selecting it applies the "360" preset, shows the strip and loads the frames.
    SelecionarDetalhe(tile);
    layDetalheLista->update();
}

void TPaginaDetalhes::CriarFrames360() { Player360->CriarFrames360(); }

void TPaginaDetalhes::CarregarFrames360()
{
    if (!FSelectedDetail)
        return;
    Player360->CarregarFrames360(*FGlobal, FSelectedDetail->KeyValue().toInt());
}

void TPaginaDetalhes::SelecionarFrame360(TFrame360* Frame) { Player360->SelecionarFrame360(Frame); }

void TPaginaDetalhes::SelecionarFrame360Indice(double Value) { Player360->SelecionarFrame360Indice(Value); }

void TPaginaDetalhes::timer360Timer() { Player360->timer360Timer(); }

void TPaginaDetalhes::PararAnimacao360()
{
    if (Player360)
        Player360->Parar();
}

TFrame360* TPaginaDetalhes::SelectedFrame() const { return Player360 ? Player360->SelectedFrame() : nullptr; }

// --- Callouts ---

double TPaginaDetalhes::FatorZoomDetalhe() { return PainelInformativos->FatorZoomDetalhe(); }

TKvInformativo* TPaginaDetalhes::CriarInformativo(int Codigo, int Alinhamento, const QString& Titulo,
                                                  const QString& Texto, double Tamanho, double X, double Y,
                                                  double LarguraCaixa, double AlturaCaixa,
                                                  quint32 CorMarcador, quint32 CorCaixa, quint32 CorFonte,
                                                  int FontSize)
{
    return PainelInformativos->CriarInformativo(Codigo, Alinhamento, Titulo, Texto, Tamanho, X, Y,
                                                LarguraCaixa, AlturaCaixa, CorMarcador, CorCaixa, CorFonte,
                                                FontSize);
}

void TPaginaDetalhes::LimparInformativos()
{
    if (PainelInformativos)
        PainelInformativos->LimparInformativos();
}

void TPaginaDetalhes::CarregarInformativos()
{
    const int detalhe = PainelInformativos->DetalheSelecionado();
    if (detalhe >= 0)
        PainelInformativos->MostrarInformativos(detalhe);
}

void TPaginaDetalhes::AtualizarDetalheInfo(QObject* Info) { PainelInformativos->AtualizarDetalheInfo(Info); }

void TPaginaDetalhes::imgDetalheChange() { PainelInformativos->imgDetalheChange(); }
