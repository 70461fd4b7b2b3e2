#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace pelago {

// A NetCDF-4 file being written: a thin owner of the C library's handle. Every call after the first
// failure does nothing, so a writer checks ok() once at the end; errorString() names what failed.
class NetcdfFile {
  public:
    static constexpr int kGlobal = -1; // the variable id of the global attributes
    static constexpr int kUnlimited = 0;

    NetcdfFile() = default;
    NetcdfFile(const NetcdfFile&) = delete;
    NetcdfFile& operator=(const NetcdfFile&) = delete;
    ~NetcdfFile(); // closes an open file (a file given up on may be incomplete: its writer removes it)

    // Creates (or replaces) the file at `path`.
    bool create(const QString& path);
    // Opens the existing file at `path` for writing.
    bool open(const QString& path);
    bool close();

    int defineDimension(const char* name, size_t length);
    // A variable of `type` (NC_DOUBLE, NC_INT64, …) over `dimensions` (none: a scalar).
    int defineVariable(const char* name, int type, const std::vector<int>& dimensions);
    // Deflate (with byte shuffling) and chunks of `chunkLength` along the first dimension.
    void compress(int variable, size_t chunkLength, int level = 1);

    void putText(int variable, const char* name, const QString& text);
    void putDouble(int variable, const char* name, double value);
    void putInt(int variable, const char* name, int value);
    void putInt64(int variable, const char* name, qint64 value);
    // An NC_STRING scalar's value.
    void putString(int variable, const QString& text);

    // Leaves define mode: the variables are complete, their values follow.
    void endDefinitions();
    // Back to define mode after values were written (attributes known only at the end).
    void reopenDefinitions();
    // `count` values of a one-dimensional variable from index `start`.
    void putValues(int variable, size_t start, size_t count, const double* values);
    void putValues(int variable, size_t start, size_t count, const qint64* values);
    void putValues(int variable, size_t start, size_t count, const int* values);

    bool ok() const { return error_.isEmpty(); }
    QString errorString() const { return error_; }

  private:
    bool check(int status, const char* what);

    int id_ = -1;
    QString error_;
};

} // namespace pelago
