#pragma once
// Another client of the same database: a connection of its own, as another person's program
// holds it. Segurar runs a statement in a transaction left open, so the rows it wrote stay locked
// until Soltar (or the end of the object, which rolls back).
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <gtest/gtest.h>

namespace Teste {
class TOutroCliente {
public:
    TOutroCliente(const QString& local, const QString& senha)
        : FNome(QStringLiteral("outro_cliente_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FNome);
        db.setDatabaseName(local);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(senha);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~TOutroCliente()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(FNome, false);
            if (db.isOpen()) {
                db.rollback();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(FNome);
    }
    TOutroCliente(const TOutroCliente&) = delete;
    TOutroCliente& operator=(const TOutroCliente&) = delete;

    void Segurar(const QString& sql)
    {
        QSqlDatabase db = QSqlDatabase::database(FNome, false);
        ASSERT_TRUE(db.transaction());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    // Ends the open transaction: committed (gravar) or rolled back.
    void Soltar(bool gravar = false)
    {
        QSqlDatabase db = QSqlDatabase::database(FNome, false);
        gravar ? db.commit() : db.rollback();
    }

private:
    QString FNome;
};
}  // namespace Teste
