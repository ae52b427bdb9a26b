#pragma once
// Schema update scripts: numbered items applied once per database, in list order.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

enum class TKvUpdateTipo { upGlobal, upZivovero, upVorq, upCobranca, upPagamento };

class TKvUpdateCollection;

class TKvUpdateItem {
public:
    int ID() const { return FID; }
    QString Titulo;
    QString Versao;
    QStringList SQL;
    bool Enabled = false;
    TKvUpdateTipo Tipo = TKvUpdateTipo::upGlobal;

    // The display name: the title, or "Nova Atualização" when it is empty.
    QString DisplayName() const;
    QString Texto() const { return SQL.join(u'\n'); }

private:
    friend class TKvUpdateCollection;
    int FID = 0;
};

class TKvUpdateCollection {
public:
    // A new item whose ID is one more than the largest ID already in the collection.
    TKvUpdateItem& Add();
    int Count() const { return int(FItens.size()); }
    TKvUpdateItem& operator[](int i) { return *FItens.at(i); }
    const TKvUpdateItem& operator[](int i) const { return *FItens.at(i); }

private:
    std::vector<std::unique_ptr<TKvUpdateItem>> FItens;
};

class TKvUpdateList {
public:
    TKvUpdateCollection List;
};

namespace Scripts {
// The catalog's and ERP's update scripts, in the order they were introduced.
void CarregarAtualizacoes(TKvUpdateList& lista);
// The bootstrap item that creates the bookkeeping table.
void CarregarTabelas(TKvUpdateList& lista);
}
