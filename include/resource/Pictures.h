// The pictures of the user-interface module. tools/draw_artwork.py reads this file too.
#pragma once

// Icons
#define IDI_WIZARD                           103
#define IDI_NOTICE                           104
#define IDI_CAUTION                          105
#define IDI_CERTIFICATE                      114

// A certificate in each state of its key, side by side on magenta
#define IDB_KEY_STATES                       203
#define KEY_STATE_IMAGE_SIZE                 16

// The header bitmaps of a run of n steps: n bitmaps from this id on, each with its own step marked
#define IDB_STEPS_1                          202
#define IDB_STEPS_2                          1510
#define IDB_STEPS_3                          1512
#define IDB_STEPS_4                          1515
#define IDB_STEPS_5                          1519
#define IDB_STEPS_6                          1524
#define IDB_STEPS_7                          1530
#define IDB_STEPS_8                          1537
#define IDB_STEPS_9                          1545
#define IDB_STEPS_10                         1598
#define IDB_STEPS_11                         1608
#define IDB_STEPS_12                         1640

// The same for screens of fewer than 256 colours
#define IDB_STEPS_1_LOW                      201
#define IDB_STEPS_2_LOW                      1554
#define IDB_STEPS_3_LOW                      1556
#define IDB_STEPS_4_LOW                      1559
#define IDB_STEPS_5_LOW                      1563
#define IDB_STEPS_6_LOW                      1568
#define IDB_STEPS_7_LOW                      1574
#define IDB_STEPS_8_LOW                      1581
#define IDB_STEPS_9_LOW                      1589
#define IDB_STEPS_10_LOW                     1619
#define IDB_STEPS_11_LOW                     1629
#define IDB_STEPS_12_LOW                     1652

// A header bitmap, and the row of step markers in its top right corner, in pixels
#define HEADER_WIDTH                         562
#define HEADER_HEIGHT                        66
#define MARKER_MARGIN                        8
#define MARKER_WIDTH                         20
#define MARKER_HEIGHT                        16
