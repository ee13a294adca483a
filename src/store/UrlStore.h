#pragma once

// The URL store: the table Urls of an SQLite file, the crawl's queue and its record of what was seen.
// Every value reaches a statement as a bound parameter, so no URL text can change or break it.

#include "base/LinkList.h"
#include "store/ScanLock.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// One row of the table as the editor reads it.
struct StoredUrl {
    std::string url;
    std::string linklastmodified; // NULL reads as the empty text
};

class UrlStore {
public:
    // The connection opens at the first statement; `fileName` is resolved then.
    explicit UrlStore(std::string fileName);
    ~UrlStore();
    UrlStore(const UrlStore&) = delete;
    UrlStore& operator=(const UrlStore&) = delete;
    UrlStore(UrlStore&&) noexcept;
    UrlStore& operator=(UrlStore&&) noexcept;

    // Takes the store for one scan until the lock is released (see ScanLock); the resets of this store
    // run under it meanwhile. Throws StoreBusyError when another scan holds the store.
    ScanLock lockForScan();

    // Drops the table Urls and compacts the file. Throws ForeignStoreError, leaving the file as it was,
    // when it holds anything but the program's own table; outside a scan of this store, takes the scan
    // lock for its own length and throws StoreBusyError, touching nothing, when another scan holds it.
    void videtable();
    // videtable, then creates an empty table whose first row gets Id 1 (same refusals).
    void creetable();

    // Whether a row's Url equals `url` with ASCII letters compared without case.
    bool isStored(const std::string& url);
    // Inserts the links from entry `first` on as pending rows: exact repeats dropped, ids given in
    // ascending byte order of the text, whatever the number of links. Does nothing for none. Between
    // chunks of rows, `stopAsked` (when given) says whether to stop: the insertion is then rolled back
    // whole and false returned, so that a stop need not wait for a huge page's rows.
    bool insertPending(const LinkList& links, std::size_t first = 0, const std::function<bool()>& stopAsked = nullptr);
    // Marks the rows whose Url is exactly `url` as handled.
    void markDone(const std::string& url);
    // Number of pending rows. From creetable on, the three counts are kept in step with what this
    // store inserts and marks rather than read from the table at each call.
    long long countPending();
    // The Url of the pending row with the lowest Id, if any.
    std::optional<std::string> firstPending();
    // The Urls of the first `limit` pending rows in Id order: the page the crawl takes now, then the
    // ones it takes next unless their pages bring new rows first (rows are only ever appended).
    std::vector<std::string> pendingUrls(int limit);
    // Stores `date` as the last-modified text of the rows whose Url is exactly `url`.
    void setLastModified(const std::string& url, const std::string& date);
    // Number of rows.
    long long countAll();
    // Number of handled rows.
    long long countDone();
    // Number of rows, counted on Id (the editor's count).
    long long countIds();
    // Every row in Id order.
    std::vector<StoredUrl> allRows();

    // The rows one at a time, without holding them all: in Id order, or sorted on Url with ASCII
    // letters compared without case (then on Id); read again from the first after restart(). Only
    // reads: the store must outlive it, and is neither changed nor closed while it is read.
    class RowCursor {
    public:
        enum class Order { Id, UrlNoCase };
        explicit RowCursor(UrlStore& store, Order order = Order::Id);
        ~RowCursor();
        RowCursor(const RowCursor&) = delete;
        RowCursor& operator=(const RowCursor&) = delete;

        void restart();
        // The next row into `row`; false after the last. Throws StoreError.
        bool next(StoredUrl& row);

    private:
        struct Query;
        UrlStore& m_store;
        Order m_order;
        std::unique_ptr<Query> m_query;
    };

    // Closes the connection; the next statement reopens it.
    void close();

    const std::string& fileName() const { return m_fileName; }

private:
    struct Impl;
    // Opens the connection if it is not open yet.
    void open();
    // The lock a reset takes for its own length: none when a scan of this store already holds it.
    std::optional<ScanLock> lockForReset();
    void dropAndCompact();

    std::string m_fileName;
    std::unique_ptr<Impl> m_impl;
};

// The exact statement that creates the table; its text is part of the file format.
extern const char* const kCreateTableSql;

} // namespace quillon
