/*
 * Each constructor takes ownership of one object and sets kind to match, so the other pointer
 * stays empty.
 */
#include "storage/zip_handle.h"

#include "storage/zip_reader.h"
#include "storage/zip_writer.h"

ZipHandle::ZipHandle(std::unique_ptr<ZipReader> owned)
    : kind(kZipReaderHandle), reader(std::move(owned)) {}

ZipHandle::ZipHandle(std::unique_ptr<ZipWriter> owned)
    : kind(kZipWriterHandle), writer(std::move(owned)) {}

ZipHandle::~ZipHandle() = default;
