/*
 * Saves a batch of URL choices in one SQLite transaction. Saves with a known id are updated by id
 * first; the rest are then written by URL. The ids found for those are copied back into the
 * caller's saves only after the commit succeeds. On any SQLite failure the Transaction's
 * destructor rolls the whole batch back, and the failure leaves as a StoreError.
 */
#include "store/ProjectChoiceSaves.h"

#include "store/SqliteFailure.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace quillon {

namespace {

    // Binds the choice to ?2..?5; a choice given back to the rules keeps no values.
    void bindChoice(SQLite::Statement& statement, const UrlChoice& choice)
    {
        if (choice.ownerSet) {
            statement.bind(2, choice.include ? 1 : 0);
            statement.bind(3, choice.frequency);
            statement.bind(4, choice.priority);
        } else {
            // In SQLiteCpp, bind() with only an index binds NULL.
            statement.bind(2);
            statement.bind(3);
            statement.bind(4);
        }
        statement.bind(5, choice.ownerSet ? 1 : 0);
    }

} // namespace

void saveChoices(Project& project, std::vector<ChoiceSave>& saves)
{
    try {
        project.commit();
        SQLite::Database& db = project.database();
        SQLite::Transaction transaction(db);
        SQLite::Statement byId(db, "UPDATE urls SET include=?2, frequency=?3, priority=?4, owner_set=?5 WHERE id=?1");
        std::vector<ChoiceSave*> byUrl;
        std::vector<std::int64_t> added;
        for (ChoiceSave& save : saves) {
            // An id of 0 or below counts as unknown, and such saves are set aside, in their order,
            // for the URL path.
            if (save.id <= 0) {
                byUrl.push_back(&save);
                continue;
            }
            // The prepared statement is reset before each reuse. An id that matches no row updates
            // nothing and raises no error.
            byId.reset();
            byId.bind(1, save.id);
            bindChoice(byId, save.choice);
            byId.exec();
        }
        if (!byUrl.empty()) {
            SQLite::Statement upsert(db,
                "INSERT INTO urls (url, include, frequency, priority, owner_set) VALUES (?1, ?2, ?3, ?4, ?5)"
                " ON CONFLICT (url) DO UPDATE SET include=?2, frequency=?3, priority=?4, owner_set=?5");
            SQLite::Statement update(
                db, "UPDATE urls SET include=?2, frequency=?3, priority=?4, owner_set=?5 WHERE url=?1");
            SQLite::Statement idOf(db, "SELECT id FROM urls WHERE url=?");
            added.reserve(byUrl.size());
            for (ChoiceSave* save : byUrl) {
                // A URL given back to the rules that the project never held needs no row.
                SQLite::Statement& write = save->choice.ownerSet ? upsert : update;
                write.reset();
                write.bind(1, save->url);
                bindChoice(write, save->choice);
                write.exec();
                idOf.reset();
                idOf.bind(1, save->url);
                // The id is read back with a SELECT so that it is found whether the upsert
                // inserted or updated the row. A URL the plain update did not find gives 0, so
                // `added` keeps exactly one entry per byUrl element.
                added.push_back(idOf.executeStep() ? idOf.getColumn(0).getInt64() : 0);
            }
        }
        transaction.commit();
        // Only once the rows are there for good.
        for (std::size_t i = 0; i < added.size(); ++i)
            byUrl[i]->id = added[i];
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

} // namespace quillon
