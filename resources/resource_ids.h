// Identifiers of the program's resources, shared by the resource scripts and
// the code that loads them.
#ifndef RESOURCES_RESOURCE_IDS_H_
#define RESOURCES_RESOURCE_IDS_H_

// String table.
#define IDS_VX_APP_TITLE 103
#define IDS_VX_WINDOW_CLASS 109

// Icons: the program's icon and its small form.
#define IDI_VX_APP 107
#define IDI_VX_SMALL 108

// The integer resource type of the embedded archives and fonts.
#define VX_BINARY_RESOURCE_TYPE 256

// Embedded archives (indexed-archive format).
#define IDR_VX_DESKTOP_ARCHIVE 3000
#define IDR_VX_DESKTOP_READONLY_ARCHIVE 3001
#define IDR_VX_SAMPLES_ARCHIVE 3003
#define IDR_VX_SAMPLES_V31_ARCHIVE 3004

// Embedded fonts.
#define IDR_VX_FONT_NOTO_SANS_REGULAR 4000
#define IDR_VX_FONT_NOTO_SANS_BOLD 4001
#define IDR_VX_FONT_NOTO_SANS_ITALIC 4002
#define IDR_VX_FONT_NOTO_SANS_BOLD_ITALIC 4003
#define IDR_VX_FONT_NOTO_SANS_CJK_REGULAR 4004
#define IDR_VX_FONT_NOTO_SANS_CJK_BOLD 4005

#endif  // RESOURCES_RESOURCE_IDS_H_
