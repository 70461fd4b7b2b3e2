/*
 * Wraps the NetCDF C calls so that a sequence of them can be written without testing each one.
 * Every status goes through check(), which keeps the first error; the defining and writing methods
 * look at ok() before calling the library. create() or open() supplies the handle the others use,
 * and close() or the destructor gives it back.
 */
#include "netcdf_file.h"

#include <QFile>

#include <netcdf.h>

namespace pelago {

NetcdfFile::~NetcdfFile() {
    if (id_ >= 0) nc_close(id_);
}

bool NetcdfFile::check(int status, const char* what) {
    if (status == NC_NOERR) return true;
    // Later errors are often consequences of the first, so they do not replace it.
    if (error_.isEmpty())
        error_ = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(nc_strerror(status)));
    return false;
}

bool NetcdfFile::create(const QString& path) {
    return check(nc_create(QFile::encodeName(path).constData(), NC_NETCDF4 | NC_CLOBBER, &id_), "create");
}

bool NetcdfFile::open(const QString& path) {
    return check(nc_open(QFile::encodeName(path).constData(), NC_WRITE, &id_), "open");
}

bool NetcdfFile::close() {
    // Nothing is open after a failed create() or an earlier close(); the result then tells whether
    // anything failed before.
    if (id_ < 0) return ok();
    const int status = nc_close(id_);
    // Cleared even if nc_close fails, so the destructor does not close the handle a second time.
    id_ = -1;
    return check(status, "close") && ok();
}

int NetcdfFile::defineDimension(const char* name, size_t length) {
    // Stays -1 after a failure; the calls it is passed on to then do nothing.
    int dimension = -1;
    if (ok())
        check(nc_def_dim(id_, name, length == size_t(kUnlimited) ? NC_UNLIMITED : length, &dimension), name);
    return dimension;
}

int NetcdfFile::defineVariable(const char* name, int type, const std::vector<int>& dimensions) {
    int variable = -1;
    if (ok()) check(nc_def_var(id_, name, type, int(dimensions.size()), dimensions.data(), &variable), name);
    return variable;
}

void NetcdfFile::compress(int variable, size_t chunkLength, int level) {
    if (!ok()) return;
    // Deflate is skipped when chunking fails. The two 1s switch on shuffling and deflate.
    check(nc_def_var_chunking(id_, variable, NC_CHUNKED, &chunkLength), "chunking") &&
        check(nc_def_var_deflate(id_, variable, 1, 1, level), "deflate");
}

void NetcdfFile::putText(int variable, const char* name, const QString& text) {
    if (!ok()) return;
    const QByteArray utf8 = text.toUtf8();
    check(nc_put_att_text(id_, variable, name, size_t(utf8.size()), utf8.constData()), name);
}

void NetcdfFile::putDouble(int variable, const char* name, double value) {
    if (ok()) check(nc_put_att_double(id_, variable, name, NC_DOUBLE, 1, &value), name);
}

void NetcdfFile::putInt(int variable, const char* name, int value) {
    if (ok()) check(nc_put_att_int(id_, variable, name, NC_INT, 1, &value), name);
}

void NetcdfFile::putInt64(int variable, const char* name, qint64 value) {
    const long long v = value;
    if (ok()) check(nc_put_att_longlong(id_, variable, name, NC_INT64, 1, &v), name);
}

void NetcdfFile::putString(int variable, const QString& text) {
    if (!ok()) return;
    const QByteArray utf8 = text.toUtf8();
    // The library takes an array of string pointers, here of length one; utf8 must outlive the
    // call.
    const char* value = utf8.constData();
    check(nc_put_var_string(id_, variable, &value), "string value");
}

void NetcdfFile::endDefinitions() {
    if (ok()) check(nc_enddef(id_), "definitions");
}

void NetcdfFile::reopenDefinitions() {
    if (ok()) check(nc_redef(id_), "definitions");
}

void NetcdfFile::putValues(int variable, size_t start, size_t count, const double* values) {
    if (ok() && count > 0) check(nc_put_vara_double(id_, variable, &start, &count, values), "values");
}

void NetcdfFile::putValues(int variable, size_t start, size_t count, const qint64* values) {
    // The cast below relies on both types having the same size.
    static_assert(sizeof(qint64) == sizeof(long long));
    if (ok() && count > 0)
        check(nc_put_vara_longlong(id_, variable, &start, &count, reinterpret_cast<const long long*>(values)),
              "values");
}

void NetcdfFile::putValues(int variable, size_t start, size_t count, const int* values) {
    if (ok() && count > 0) check(nc_put_vara_int(id_, variable, &start, &count, values), "values");
}

} // namespace pelago
