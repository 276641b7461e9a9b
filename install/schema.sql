-- Tables of the report database "data.mdb". Column order is part of the format: rows are read by
-- position and some are inserted positionally. Texts are UTF-8; an empty text is stored as NULL;
-- dates are ISO text yyyy-MM-dd, so text order is date order.

-- One report per row.
CREATE TABLE reports (
  ctid             INTEGER PRIMARY KEY AUTOINCREMENT, -- 0 report key
  brname           TEXT,    --  1 patient name
  sex              TEXT,    --  2
  age              TEXT,    --  3 age UNIT (岁/月/天), despite the name
  ageunit          TEXT,    --  4 age NUMBER as typed, despite the name
  bedid            TEXT,    --  5 contact details
  sectionoffice    TEXT,    --  6 requesting department
  utpatientid      TEXT,    --  7 requesting physician
  inpatientid      TEXT,    --  8 inpatient number
  pgdate           TEXT,    --  9 examination date as typed
  pgtime           TEXT,    -- 10 examination time as typed
  rpdate           TEXT     -- 11 report date
    CHECK (rpdate IS NULL OR rpdate GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'),
  pgdr             TEXT,    -- 12 reviewing physician
  rpdr             TEXT,    -- 13 reporting physician
  facility         TEXT,    -- 14 machine name
  times            REAL,    -- 15 fee amount
  part             TEXT,    -- 16 body part
  checktechnique   TEXT,    -- 17 examination method
  checkname        TEXT,    -- 18 advice
  checksymptom     TEXT,    -- 19 findings
  checkconclusion  TEXT,    -- 20 diagnosis
  obligate1        INTEGER, -- 21 examination count
  obligate2        TEXT,    -- 22 bed number
  obligate3        TEXT,    -- 23 outpatient number
  obligate4        TEXT,    -- 24 arrears flag 是/否
  obligate5        TEXT,    -- 25 patient or examination number
  StudyInstanceUID TEXT,    -- 26 the workstation study
  Modality         TEXT,    -- 27 report type
  pic1             TEXT,    -- 28..31 key images
  pic2             TEXT,
  pic3             TEXT,
  pic4             TEXT,
  jcmc             TEXT,    -- 32 examination name
  xl               TEXT,    -- 33 series
  crjcfs           TEXT,    -- 34 CR examination way
  crjp             TEXT,    -- 35 CR first-class film
  crfh             TEXT,    -- 36 CR diagnosis agreement
  yx               TEXT     -- 37 positive finding
);
-- The first two indexes end in the rowid (= ctid), so "... order by ctid" reads them in order
-- without a sort.
CREATE INDEX reports_by_study ON reports (StudyInstanceUID);
CREATE INDEX reports_by_type_date ON reports (Modality, rpdate);
-- A name search ("contains", so no range) tests the names in this small index, which also holds
-- every column the report list shows: the search reads no report row at all.
CREATE INDEX reports_by_type_name ON reports (Modality, brname, obligate5, sex, sectionoffice);
-- The names by their runs of three characters, kept in step with the table by the triggers below:
-- a name search for a run of three or more characters tests only the reports whose names hold
-- that run instead of every name of the type.
CREATE VIRTUAL TABLE report_names USING fts5(brname, content = 'reports', content_rowid = 'ctid',
                                             tokenize = 'trigram');
-- A rebuild (after a restore) gathers 64 MB of names' runs before it writes them out.
INSERT INTO report_names (report_names, rank) VALUES ('hashsize', 67108864);
CREATE TRIGGER report_names_insert AFTER INSERT ON reports BEGIN
  INSERT INTO report_names (rowid, brname) VALUES (new.ctid, new.brname);
END;
CREATE TRIGGER report_names_delete AFTER DELETE ON reports BEGIN
  INSERT INTO report_names (report_names, rowid, brname) VALUES ('delete', old.ctid, old.brname);
END;
CREATE TRIGGER report_names_update AFTER UPDATE OF ctid, brname ON reports BEGIN
  INSERT INTO report_names (report_names, rowid, brname) VALUES ('delete', old.ctid, old.brname);
  INSERT INTO report_names (rowid, brname) VALUES (new.ctid, new.brname);
END;

-- Users; userpassword NULL is the empty password.
CREATE TABLE "user" (
  userid       TEXT NOT NULL UNIQUE COLLATE NOCASE,
  username     TEXT,
  userpassword TEXT
);

-- Report types; the name is the second column.
CREATE TABLE ICPModalityConfig (
  id       INTEGER PRIMARY KEY AUTOINCREMENT,
  Modality TEXT NOT NULL
);

-- The 27 report items of each report type, numbered by the text order of xmid.
CREATE TABLE bgxm (
  xmid TEXT NOT NULL,
  xmmc TEXT,
  xmlx TEXT,
  bglx TEXT NOT NULL,
  UNIQUE (bglx, xmid)
);

-- Phrase library.
CREATE TABLE zymc (
  id   INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT,
  fl   TEXT
);

-- Requesting departments.
CREATE TABLE section (
  ksid   TEXT NOT NULL UNIQUE,
  ksname TEXT
);

-- Requesting physicians; ksid names a department.
CREATE TABLE doctor (
  dcid   TEXT NOT NULL UNIQUE,
  dcname TEXT,
  ksid   TEXT
);

-- Examination methods.
CREATE TABLE checkjs (
  smjsid TEXT NOT NULL UNIQUE,
  smjs   TEXT
);

-- Examination series.
CREATE TABLE checkxl (
  xlid   TEXT NOT NULL UNIQUE,
  xlname TEXT
);

-- Body parts of each report type.
CREATE TABLE bodypart (
  partid   INTEGER PRIMARY KEY AUTOINCREMENT,
  partname TEXT,
  Modality TEXT
);

-- Body-part categories; partid names a body part.
CREATE TABLE assortpart (
  assortid   INTEGER PRIMARY KEY AUTOINCREMENT,
  assortname TEXT,
  partid     INTEGER
);

-- Report templates: exactly nine columns.
CREATE TABLE templet (
  mbid            INTEGER PRIMARY KEY AUTOINCREMENT,
  assortid        INTEGER,
  reserve1        TEXT,
  reserve2        TEXT,
  checkname       TEXT,
  checksymptom    TEXT,
  checkconclusion TEXT,
  obligate1       TEXT, -- template name
  reserve3        TEXT
);
