#pragma once
// TItemGaleria: the 100 x 95 thumbnail tile of the catalog window (references, variants, details,
// marketing items): a picture, a title below it, an optional red message drawn diagonally over the
// picture and a translucent selection overlay. A tile may hold its thumbnail still compressed
// (setThumbnailData): it is decoded at tile size when the tile is first painted and dropped again
// when the tile is hidden, so thousands of tiles cost little memory. User-interface thread only.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

class TKvImage;

// The no-image thumbnail of a tile without a picture (made once).
const QImage& ThumbSemImagem();

class TItemGaleria : public QWidget {
    Q_OBJECT
public:
    explicit TItemGaleria(QWidget* parent = nullptr);
    ~TItemGaleria() override;

    QString Titulo() const { return FTitulo; }
    // The title as drawn: whole when it fits the tile, otherwise ending in "...".
    QString TituloMostrado() const;
    void setTitulo(const QString& Value);
    // The tile's picture; for a tile holding compressed data, the decoded thumbnail.
    QImage Bitmap() const;
    // Copies the picture into the tile (the caller keeps its own).
    void setBitmap(const QImage& Value);
    // Keeps the encoded thumbnail (JPEG, PNG...) and decodes it when the tile is painted. Bytes
    // that are not a picture show the no-image picture given by setBitmapReserva.
    void setThumbnailData(const QByteArray& Dados);
    QByteArray ThumbnailData() const { return FDados; }
    // Shown when the compressed thumbnail cannot be decoded.
    void setBitmapReserva(const QImage& Value) { FReserva = Value; }
    bool ThumbnailDecodificado() const;
    // A reference tile whose thumbnail has not been read yet (it shows the no-image picture until
    // then). Assigning a picture (setBitmap, setThumbnailData) ends the wait: a late read is dropped.
    bool MiniaturaPendente() const { return FMiniaturaPendente; }
    void setMiniaturaPendente(bool Value) { FMiniaturaPendente = Value; }

    QString Msg() const { return FMsg; }
    void setMsg(const QString& Value);
    bool Selected() const { return FSelected; }
    void setSelected(bool Value);

    QString Reference() const { return FReference; }
    void setReference(const QString& Value) { FReference = Value; }
    QString KeyValue() const { return FKeyValue; }
    void setKeyValue(const QString& Value) { FKeyValue = Value; }
    QObject* Data() const { return FData; }
    void setData(QObject* Value) { FData = Value; }
    QString Text() const { return FText; }
    void setText(const QString& Value) { FText = Value; }
    QString Linha() const { return FLinha; }
    void setLinha(const QString& Value) { FLinha = Value; }
    QString LinhaDescr() const { return FLinhaDescr; }
    void setLinhaDescr(const QString& Value) { FLinhaDescr = Value; }
    QString Grupo() const { return FGrupo; }
    void setGrupo(const QString& Value) { FGrupo = Value; }
    QString GrupoDescr() const { return FGrupoDescr; }
    void setGrupoDescr(const QString& Value) { FGrupoDescr = Value; }
    QString Colecao() const { return FColecao; }
    void setColecao(const QString& Value) { FColecao = Value; }
    QString ColecaoDescr() const { return FColecaoDescr; }
    void setColecaoDescr(const QString& Value) { FColecaoDescr = Value; }
    QString Marca() const { return FMarca; }
    void setMarca(const QString& Value) { FMarca = Value; }
    QString MarcaDescr() const { return FMarcaDescr; }
    void setMarcaDescr(const QString& Value) { FMarcaDescr = Value; }
    QString EmLinha() const { return FEmLinha; }
    void setEmLinha(const QString& Value) { FEmLinha = Value; }

    // Raised by a left-button click (press and release on the tile) and a double click.
    std::function<void(TItemGaleria*)> OnClick;
    std::function<void(TItemGaleria*)> OnDblClick;

    // The picture's control (made here when the tile was never shown).
    TKvImage* ImagePart() const;
    QWidget* SelRectPart() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    friend class TImagemTile;
    void DecodificarPendente();
    void Relayout();
    // The picture shown: the control's, or the one kept for it until it is made.
    const QImage& Atual() const;

    static constexpr int AlturaTitulo = 20;  // the title's strip at the bottom
    static constexpr int MargemTitulo = 4;   // left and right of the title
    QFont FonteTitulo() const;
    QString FTitulo;
    TKvImage* FImage = nullptr;
    QImage FGuardada;
    QWidget* FSelRect = nullptr;
    QByteArray FDados;
    QImage FReserva;
    bool FPendente = false;
    bool FMiniaturaPendente = false;
    bool FPressionado = false;
    QString FMsg;
    bool FSelected = false;
    QString FReference, FKeyValue, FText, FLinha, FLinhaDescr, FGrupo, FGrupoDescr, FColecao, FColecaoDescr,
        FMarca, FMarcaDescr, FEmLinha;
    QObject* FData = nullptr;
};
