/*
 * Windows versions of the same helpers. Reads share the file for read, write and delete. An atomic
 * write creates a new temporary whose name comes from the process id, a per-process counter and
 * the tick count. It writes the temporary in chunks, flushes it and moves it over the target with
 * MoveFileExW. TFileLock keeps an exclusive LockFileEx range lock on an open handle, stored as an
 * integer in Descriptor, until it is destroyed. Errors are the system's message for GetLastError.
 */
#ifdef _WIN32
#include "platform/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include <windows.h>

namespace orvalin {

namespace {

std::string SystemError(const std::string& what) {
    const DWORD code = ::GetLastError();
    char* text = nullptr;
    // FormatMessageA allocates the text, and it is freed with LocalFree. When no text comes back
    // the reason is "error " and the code.
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = length && text ? std::string(text, length) : "error " + std::to_string(code);
    if (text)
        ::LocalFree(text);
    // Trailing newlines, carriage returns and full stops are cut so the reason can sit inside a
    // sentence.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return what + ": " + reason;
}

bool WriteAll(HANDLE file, std::string_view text) {
    while (!text.empty()) {
        // WriteFile takes a DWORD count, so the text goes in pieces of at most 1 GiB, and the view
        // shrinks by what each call reports written.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, text.data(), chunk, &written, nullptr))
            return false;
        text.remove_prefix(written);
    }
    return true;
}

// A name beside the target no other writer picks: the process, a counter and the clock.
std::filesystem::path TemporaryName(const std::filesystem::path& folder, const std::filesystem::path& file) {
    // The atomic counter gives two writes in one process different names even within the same
    // tick. Example: a.json in process 1234 gives a.json.1234.0.<ticks>.tmp.
    static std::atomic<unsigned> counter{0};
    const std::wstring suffix = L"." + std::to_wstring(::GetCurrentProcessId()) + L"." +
                                std::to_wstring(counter.fetch_add(1)) + L"." +
                                std::to_wstring(::GetTickCount64()) + L".tmp";
    return folder / (file.filename().wstring() + suffix);
}

} // namespace

TFileReadResult ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    text.clear();
    // Write and delete sharing let another writer replace or remove the file while it is open
    // here.
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // A missing file and a missing folder both count as Missing.
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return TFileReadResult::Missing;
        error = SystemError("cannot open '" + file.string() + "'");
        return TFileReadResult::Failed;
    }
    char buffer[16384];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
            error = SystemError("cannot read '" + file.string() + "'");
            ::CloseHandle(handle);
            return TFileReadResult::Failed;
        }
        if (got == 0)
            break;
        text.append(buffer, got);
    }
    ::CloseHandle(handle);
    return TFileReadResult::Ok;
}

// The mode has no meaning here: the file takes the folder's permissions.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string& error,
                         unsigned /*mode*/) {
    const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        error = "cannot create folder '" + folder.string() + "': " + made.message();
        return false;
    }
    const std::filesystem::path temp = TemporaryName(folder, file);
    // CREATE_NEW fails when the name exists, so a file left by another writer is never reused.
    // Share mode 0 keeps others out while it is open.
    HANDLE handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = SystemError("cannot write in '" + folder.string() + "'");
        return false;
    }
    bool ok = WriteAll(handle, text);
    if (!ok)
        error = SystemError("cannot write '" + temp.string() + "'");
    // The bytes reach the disk before the move, so the target's name never points at unflushed
    // content.
    if (ok && !::FlushFileBuffers(handle)) {
        ok = false;
        error = SystemError("cannot flush '" + temp.string() + "'");
    }
    ::CloseHandle(handle);
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move is on the disk, the job
    // SyncFolder does on POSIX.
    if (ok && !::MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        error = SystemError("cannot replace '" + file.string() + "'");
    }
    if (!ok)
        ::DeleteFileW(temp.c_str());
    return ok;
}

bool RemoveFile(const std::filesystem::path& file, std::string& error) {
    if (::DeleteFileW(file.c_str()))
        return true;
    const DWORD code = ::GetLastError();
    // A missing file or folder counts as removed.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return true;
    error = SystemError("cannot remove '" + file.string() + "'");
    return false;
}

TFileLock::TFileLock(const std::filesystem::path& lockFile) {
    std::error_code made;
    std::filesystem::create_directories(lockFile.parent_path(), made);
    // OPEN_ALWAYS creates the lock file when it is missing and opens it otherwise.
    HANDLE handle = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        Reason = SystemError("cannot open the lock file '" + lockFile.string() + "'");
        return;
    }
    OVERLAPPED whole{};
    // The range from offset 0 (the zeroed OVERLAPPED) of MAXDWORD low and high length covers the
    // file whatever its size. Without LOCKFILE_FAIL_IMMEDIATELY the call waits for the current
    // holder.
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        Reason = SystemError("cannot lock '" + lockFile.string() + "'");
        ::CloseHandle(handle);
        return;
    }
    Descriptor = reinterpret_cast<std::intptr_t>(handle);
}

TFileLock::~TFileLock() {
    if (Descriptor != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(Descriptor)); // closing drops the lock
}

} // namespace orvalin
#endif
