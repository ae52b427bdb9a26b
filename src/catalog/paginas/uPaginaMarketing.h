#pragma once
// TPaginaMarketing: the marketing page: marketing images and videos of the catalogue as a whole,
// independent of the selected reference. On the right the item list (layMarkMenu) with the
// description edit; in the remaining area (layMarkContent) the picture of an image item or the
// player of a video item. Every change is written to the catalog at once.
// Files: uPaginaMarketing.cpp (controls, list, selection, description, picture, removal) and
// uPaginaMarketingVideo.cpp (the player panel and its video).
#include <QList>
#include <QString>
#include <QHash>
#include <QWidget>

#include "uBanco.h"

#include "uDetalheInfo.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;
class QTimer;
class QGridLayout;
class QVideoWidget;
class TItemGaleria;
class TKvButton;
class TKvImage;
class TKvPlayer;
class TAcoes;
class TdmGlobal;

class TPaginaMarketing : public QWidget {
    Q_OBJECT
public:
    TPaginaMarketing(TAcoes* Acoes, TdmGlobal* Global, QWidget* parent = nullptr);

    // Rebuilds the list (by code) and selects the item at Index (a negative Index counts as 0).
    void CarregarMarketing(int Index);
    // Selects the item with this code (COD_MK) when the list has it (an item just restored).
    bool MostrarItem(int Codigo);
    // Inserts an image or a video item at the end of the list and selects it.
    void InserirMarketing(TDetalheTipo Tipo);
    // Stores the previous item's description, then shows the item's picture or plays its video.
    // Foco: the person chose it (a click, an item just added): the cursor goes to its description.
    void SelecionarMarketing(TItemGaleria* Tile, bool Foco = false);
    // The description edit is enabled exactly when items exist; the empty-list message otherwise.
    void AtualizarEstadoMarketing();

    void btMarketingAdicionarClick();
    void btMarketingExcluirClick();
    void edtMarketingDescricaoChange();
    void imgMarketingDblClick();
    void btMarkVideoLoadClick();
    void btMarkVideoPlayClick();
    void KvButton4Click();  // back a tenth
    void KvButton6Click();  // forward a tenth
    void MarkTrackChange(int Valor);
    void TrackMarkUpdateTimer();

    // The thumbnail of a marketing picture: its proportions within 256 x 192, at least 1 x 1.
    static QSize TamanhoThumbMarketing(QSize Imagem);

    // The frame's selection changed (connected to TfrmGaleria's signals; nothing to do here).
    void ReferenciaSelecionada(TItemGaleria* Referencia);
    void PadronizacaoSelecionada(TItemGaleria* Padronizacao);

    const QList<TItemGaleria*>& Itens() const { return FMarketing; }
    TItemGaleria* SelectedMark() const { return FSelectedMark; }
    void SetSelectedMark(TItemGaleria* Tile) { FSelectedMark = Tile; }
    TDetalheTipo Tipo(const TItemGaleria* Tile) const;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // Components (object names as the form names them).
    QWidget *layMarkMenu = nullptr, *layMarkContent = nullptr;
    QLabel* lblMarketingTitulo = nullptr;
    QLineEdit* edtMarketingDescricao = nullptr;
    TKvButton *btMarketingAdicionar = nullptr, *btMarketingExcluir = nullptr;
    QScrollArea* srcMarketing = nullptr;
    QWidget* layMarketing = nullptr;  // content of srcMarketing
    TKvImage* imgMarketing = nullptr;
    QLabel* lblMarketingNenhum = nullptr;
    QVideoWidget* MarkMovControl = nullptr;  // made for the first video (VideoMarketing)
    QLabel* lblMarkVideoAviso = nullptr;     // in its place while the video loads or can't be written
    QVideoWidget* VideoMarketing();
    TKvPlayer* MarkMovPlayer = nullptr;
    QWidget* layMarkPlayer = nullptr;
    TKvButton *btMarkVideoLoad = nullptr, *btMarkVideoPlay = nullptr, *KvButton4 = nullptr,
              *KvButton6 = nullptr;
    QSlider* MarkTrack = nullptr;
    QTimer* TrackMarkUpdate = nullptr;
    QGridLayout* FGradeConteudo = nullptr;  // imgMarketing, MarkMovControl and lblMarketingNenhum
    void CriarComponentes();
    void CriarPlayer();
    TItemGaleria* NovoTile(int Codigo, const QString& Titulo, TDetalheTipo Tipo);
    void PosicionarTiles();
    QString TituloPadrao(const TItemGaleria* Tile) const;
    void PararVideo();  // stops playback (the button back to "play") and releases the file
    // Writes a stored video to the videos folder (off this thread) and plays it.
    void MostrarVideo(int Codigo, const QByteArray& Video, const QString& Extensao);
    // The player's notice in MarkMovControl's place (empty: the video again).
    void MostrarAvisoVideo(const QString& Texto);
    void AtualizarBotaoPlay(bool Tocando);

    TAcoes* FAcoes;
    TdmGlobal* FGlobal;
    QList<TItemGaleria*> FMarketing;
    TItemGaleria* FSelectedMark = nullptr;
    QHash<int, QString> FVersoes;  // change stamp of each item as read when it was selected
    // A write to the selected item failed (someone else removed or changed it, or holds it): the
    // user was told, and the list shows what is stored.
    void FalhaGravacao(const TErroBanco& Erro, bool Avisar = true);
};
