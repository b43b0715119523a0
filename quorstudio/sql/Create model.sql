-- The repository of an application database on PostgreSQL: the tables of the stored objects and
-- of their administration, the views and server procedures the programs call, and the defaults
-- and triggers that fill what the programs leave to the server. Written for PostgreSQL itself;
-- run it whole, once, on a new database after the compatibility schema, in one transaction:
--   psql -v ON_ERROR_STOP=1 --single-transaction -f "Create model.sql"
-- or as one statement text of a connection, which the server runs as one transaction too.
-- Function bodies are dollar-quoted, so a splitter that cuts at every ";" cannot run it.
--
-- Conventions of the whole model:
-- - Every object lives in schema dbo; names are lower case, as the statement rewriter folds
--   the programs' [Names]; comments give the programs' spelling.
-- - Names (objects, modules, groups, users, files, logins) use the collation "ci": they compare,
--   sort and stay unique ignoring letter case, Cyrillic included, as on the original server.
--   'Е' and 'Ё' stay different letters.
-- - A text the programs bind with up to 255 characters is varchar(255); descriptions, code and
--   other texts of up to 262,144 characters are text; stored images and files are bytea.
--   Developer ids are GUIDs (uuid), also where a program binds them as text of 255
--   characters: they are accepted with or without braces in either letter case and compare
--   as values, as the original server compared its GUIDs; they read back in lower case
--   without braces.
-- - One width per column: where the programs give a name different widths (a module code of
--   20 characters, a group name of 50 and an object name of 256 in the comparison's copies
--   of these tables, a user name of 128), the table takes the width of the recordsets that
--   read and write it, and the copies are their owners' business.
-- - Flags the programs compare with 1 and 0 are integers, not booleans.
-- - Who and when: Creator/CreateDate, Editor/EditDate, Owner/DateEdit, the lock's session and
--   the backups are filled by the server (defaults and triggers below); the programs write
--   the key, the data and the description. A save by the designer leaves these columns to
--   the server: writing an object's data makes it edited now by the session's login, which
--   is how saved window options and saved conditions of an older version are told apart.
-- - There are no foreign keys: the programs delete dependent rows in their own order and keep
--   permission rows of removed objects until the garbage collection removes them. Without
--   them a restore may switch off every trigger of its tables without being superuser.
--
-- Session settings the triggers read (set with set_config by an installation script):
--   quor.disable_archive = '1'  no automatic backups of changed or deleted objects
--   quor.installation    = '1'  changes count as made by an update, not by a user

SET search_path = dbo, tsql, pg_catalog, public;

-- The model stands on the compatibility schema: its schema dbo, the collation "ci" and the
-- catalog view of the database's principals, which the user views read.
DO $$
BEGIN
    IF to_regnamespace('dbo') IS NULL OR to_regcollation('ci') IS NULL
       OR to_regclass('sys.database_principals') IS NULL THEN
        RAISE EXCEPTION 'the repository needs the compatibility schema (schema dbo, collation '
                        '"ci", the catalog views of sys)'
            USING HINT = 'Install the compatibility schema first.';
    END IF;
END
$$;

-- Version.

-- [xRepositoryVer]: one row. A program of version a.b.c.d works with this repository when
-- b = ResVer and c = ModelVer; the version text is ResVer.ResSubVer.ModelVer.ModelSubVer.
CREATE TABLE dbo.xrepositoryver (
    resver      integer NOT NULL,
    ressubver   integer NOT NULL,
    modelver    integer NOT NULL,
    modelsubver integer NOT NULL
);
INSERT INTO dbo.xrepositoryver (resver, ressubver, modelver, modelsubver) VALUES (0, 0, 0, 1);

-- Functions used by the defaults and triggers.

-- The workstation of the current session, as [xLock].[HostName] records it: the client's
-- host name when the server resolves it, else its address; a connection over the local
-- socket comes from this machine.
CREATE FUNCTION dbo.x_hostname() RETURNS varchar(128)
LANGUAGE sql STABLE
SET search_path = dbo, pg_catalog
AS $$
    SELECT coalesce(
        (SELECT client_hostname FROM pg_stat_activity WHERE pid = pg_backend_pid()),
        host(inet_client_addr()),
        'localhost')::varchar(128)
$$;

-- True when the session asked for the given setting ('1').
CREATE FUNCTION dbo.x_setting_on(name text) RETURNS boolean
LANGUAGE sql STABLE
SET search_path = dbo, pg_catalog
AS $$
    SELECT coalesce(current_setting(name, true), '') IN ('1', 'on', 'true')
$$;

-- Stored objects.

-- [xObjectTypes]: the object kinds with the names the lists show. 6 is the system (rights
-- that belong to no object), 11 the module; 4 procedures and 12 Z procedures have no rights.
CREATE TABLE dbo.xobjecttypes (
    id_objecttype integer NOT NULL PRIMARY KEY,
    objecttype    varchar(50) COLLATE ci NOT NULL
);
INSERT INTO dbo.xobjecttypes (id_objecttype, objecttype) VALUES
    (1, 'Диалоги'), (2, 'Списки'), (3, 'MDI-окна'), (4, 'Процедуры'), (5, 'Меню'),
    (6, 'Система'), (11, 'Модули'), (12, 'Z процедуры');

-- [xObjects]: one row per base object (dialog, browser, MDI window, procedure, menu,
-- Z procedure), keyed by kind and name. [ObjectData] is the packed object, [CompiledData]
-- the compiled code of a Z procedure. [id_Object] numbers the objects for the permission
-- editor, which can name an object by number.
CREATE TABLE dbo.xobjects (
    id_objecttype integer NOT NULL,
    objectname    varchar(255) COLLATE ci NOT NULL,
    description   text,
    creator       varchar(255) COLLATE ci DEFAULT session_user,
    createdate    timestamp DEFAULT localtimestamp,
    editor        varchar(255) COLLATE ci,
    editdate      timestamp,
    link          varchar(255) COLLATE ci,
    filename      varchar(255) COLLATE ci,
    objectdata    bytea,
    compileddata  bytea,
    crc           integer NOT NULL DEFAULT 0,
    devid         uuid,
    id_object     integer GENERATED BY DEFAULT AS IDENTITY UNIQUE,
    PRIMARY KEY (id_objecttype, objectname)
);

-- [xModules]: one row per module, keyed by its code (the module's object name). [AppName]
-- names the application of [xApp] the module belongs to, NULL for none.
CREATE TABLE dbo.xmodules (
    modulecode  varchar(255) COLLATE ci NOT NULL PRIMARY KEY,
    modulename  varchar(255) COLLATE ci,
    appname     varchar(260) COLLATE ci,
    creator     varchar(255) COLLATE ci DEFAULT session_user,
    createdate  timestamp DEFAULT localtimestamp,
    editor      varchar(255) COLLATE ci,
    editdate    timestamp,
    description text,
    link        varchar(255) COLLATE ci,
    filename    varchar(255) COLLATE ci,
    objectdata  bytea,
    crc         integer NOT NULL DEFAULT 0,
    devid       uuid,
    id_object   integer GENERATED BY DEFAULT AS IDENTITY UNIQUE
);

-- [xModule_Object]: the objects that belong to a module.
CREATE TABLE dbo.xmodule_object (
    modulecode    varchar(255) COLLATE ci NOT NULL,
    id_objecttype integer NOT NULL,
    objectname    varchar(255) COLLATE ci NOT NULL,
    PRIMARY KEY (modulecode, id_objecttype, objectname)
);
CREATE INDEX xmodule_object_object ON dbo.xmodule_object (id_objecttype, objectname);

-- [xTemplates]: ready-made object bodies of each kind, keyed by kind and template name.
CREATE TABLE dbo.xtemplates (
    id_objecttype integer NOT NULL,
    templatename  varchar(255) COLLATE ci NOT NULL,
    description   text,
    creator       varchar(255) COLLATE ci DEFAULT session_user,
    createdate    timestamp DEFAULT localtimestamp,
    editor        varchar(255) COLLATE ci,
    editdate      timestamp,
    objectdata    bytea,
    devid         uuid,
    PRIMARY KEY (id_objecttype, templatename)
);

-- Functional groups: substitution objects and extra code segments.

-- [xSegmentGroups]: the functional groups; the server numbers a new group. Names are not
-- unique: the programs look a group up by its number.
CREATE TABLE dbo.xsegmentgroups (
    id_group     integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    groupname    varchar(255) COLLATE ci NOT NULL,
    groupcomment varchar(255)
);
CREATE INDEX xsegmentgroups_name ON dbo.xsegmentgroups (groupname);

-- [xObjectsSubst]: the substitution object of a base object inside one functional group.
CREATE TABLE dbo.xobjectssubst (
    id_objecttype integer NOT NULL,
    objectname    varchar(255) COLLATE ci NOT NULL,
    id_group      integer NOT NULL,
    description   text,
    creator       varchar(255) COLLATE ci DEFAULT session_user,
    createdate    timestamp DEFAULT localtimestamp,
    editor        varchar(255) COLLATE ci,
    editdate      timestamp,
    link          varchar(255) COLLATE ci,
    filename      varchar(255) COLLATE ci,
    objectdata    bytea,
    compileddata  bytea,
    crc           integer NOT NULL DEFAULT 0,
    devid         uuid,
    PRIMARY KEY (id_objecttype, objectname, id_group)
);
CREATE INDEX xobjectssubst_group ON dbo.xobjectssubst (id_group);

-- [xBaseSegmentTypes]: the code sections an extra segment can extend.
CREATE TABLE dbo.xbasesegmenttypes (
    id_basesegmenttype integer NOT NULL PRIMARY KEY,
    basesegmenttype    varchar(50) COLLATE ci NOT NULL
);
INSERT INTO dbo.xbasesegmenttypes (id_basesegmenttype, basesegmenttype) VALUES
    (1, 'LET'), (2, 'SCRIPT'), (3, 'TAB'), (4, 'SQL_FINAL'), (5, 'BEFORE_INS'),
    (6, 'BEFORE_UPD'), (7, 'BEFORE_DEL'), (8, 'AFTER_INS'), (9, 'AFTER_UPD'),
    (10, 'AFTER_DEL'), (11, 'SQL_TOP'), (12, 'SQL_BOTTOM'), (13, 'CONTEXT_MENU'),
    (14, 'CONSTRUCTOR'), (15, 'DESTRUCTOR');

-- [xExtSegmentTypes]: where a segment goes: before the section's text, instead of it, after it.
CREATE TABLE dbo.xextsegmenttypes (
    id_extsegmenttype integer NOT NULL PRIMARY KEY,
    extsegmenttype    varchar(50) COLLATE ci NOT NULL
);
INSERT INTO dbo.xextsegmenttypes (id_extsegmenttype, extsegmenttype) VALUES
    (1, 'before'), (2, 'instead'), (3, 'after');

-- [xReplacement]: the kinds of extra segment: which section of which object kind, in which
-- place. Every section an object kind has, in each of the three places: dialogs their LET,
-- initialisation, TAB procedure, final SQL and the six trigger blocks; browsers their
-- initialisation, TAB procedure, final, top and bottom SQL and context menu; MDI windows
-- their four texts; procedures their script; modules constructor and destructor. Menus and
-- Z procedures take no segments. The numbers travel in exported groups, so every repository
-- numbers them alike.
CREATE TABLE dbo.xreplacement (
    id_replacement     integer NOT NULL PRIMARY KEY,
    id_objecttype      integer NOT NULL,
    id_basesegmenttype integer NOT NULL,
    id_extsegmenttype  integer NOT NULL,
    UNIQUE (id_objecttype, id_basesegmenttype, id_extsegmenttype)
);
INSERT INTO dbo.xreplacement (id_replacement, id_objecttype, id_basesegmenttype, id_extsegmenttype)
SELECT row_number() OVER (ORDER BY s.kind, s.section, p.place), s.kind, s.section, p.place
FROM (VALUES (1, 1), (1, 2), (1, 3), (1, 4), (1, 5), (1, 6), (1, 7), (1, 8), (1, 9), (1, 10),
             (2, 2), (2, 3), (2, 4), (2, 11), (2, 12), (2, 13),
             (3, 2), (3, 4), (3, 11), (3, 12),
             (4, 2),
             (11, 14), (11, 15)) AS s (kind, section)
CROSS JOIN (VALUES (1), (2), (3)) AS p (place);

-- [xExtraSegments]: an extra segment of an object inside one functional group. [Owner] and
-- [DateEdit] are who edited it last and when.
CREATE TABLE dbo.xextrasegments (
    id_replacement integer NOT NULL,
    objectname     varchar(255) COLLATE ci NOT NULL,
    id_group       integer NOT NULL,
    segmentcode    text,
    dateedit       timestamp,
    owner          varchar(255) COLLATE ci,
    createdate     timestamp DEFAULT localtimestamp,
    creator        varchar(255) COLLATE ci DEFAULT session_user,
    description    text,
    crc            integer NOT NULL DEFAULT 0,
    PRIMARY KEY (id_replacement, objectname, id_group)
);
CREATE INDEX xextrasegments_group ON dbo.xextrasegments (id_group);
CREATE INDEX xextrasegments_object ON dbo.xextrasegments (objectname);

-- [xUsers]: the users and roles known to the two mechanisms; the server numbers a new one.
-- The row 0 stands for every user: what is assigned to it applies to all. [SupportEnabled]
-- lets a user take part in extra segments, [OS_SupportEnabled] in substitution objects.
CREATE TABLE dbo.xusers (
    id_user           integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    username          varchar(128) COLLATE ci NOT NULL UNIQUE,
    supportenabled    integer NOT NULL DEFAULT 0,
    os_supportenabled integer NOT NULL DEFAULT 0
);
INSERT INTO dbo.xusers (id_user, username, supportenabled, os_supportenabled)
VALUES (0, 'Для всех', 1, 1);

-- [xUser_ObjectSubst]: a substitution object (kind, name, group) assigned to a user.
CREATE TABLE dbo.xuser_objectsubst (
    id_objecttype integer NOT NULL,
    objectname    varchar(255) COLLATE ci NOT NULL,
    id_group      integer NOT NULL,
    id_user       integer NOT NULL,
    PRIMARY KEY (id_objecttype, objectname, id_group, id_user)
);
CREATE INDEX xuser_objectsubst_user ON dbo.xuser_objectsubst (id_user);

-- [xUser_ExtraSegment]: an extra segment (replacement, name, group) enabled for a user.
CREATE TABLE dbo.xuser_extrasegment (
    id_replacement integer NOT NULL,
    objectname     varchar(255) COLLATE ci NOT NULL,
    id_group       integer NOT NULL,
    id_user        integer NOT NULL,
    PRIMARY KEY (id_replacement, objectname, id_group, id_user)
);
CREATE INDEX xuser_extrasegment_user ON dbo.xuser_extrasegment (id_user);

-- Design locks, changed objects, deferred actions.

-- [xLock]: an object taken for editing. The designer writes the key (kind, name, group,
-- replacement); the server records the taking session, its workstation and the time. The key
-- is unique, so two sessions can never both hold one object: the second insert fails.
CREATE TABLE dbo.xlock (
    id_objecttype  integer NOT NULL,
    objectname     varchar(255) COLLATE ci NOT NULL,
    id_group       integer NOT NULL DEFAULT 0,
    id_replacement integer NOT NULL DEFAULT 0,
    spid           integer NOT NULL DEFAULT pg_backend_pid(),
    hostname       varchar(128) COLLATE ci DEFAULT dbo.x_hostname(),
    timelock       timestamp NOT NULL DEFAULT localtimestamp,
    PRIMARY KEY (id_objecttype, objectname, id_group, id_replacement)
);
CREATE INDEX xlock_session ON dbo.xlock (spid);

-- [xChangedObjects]: base objects and modules changed since the marks were last cleared:
-- [UserChanged] by a developer, [PatchChanged] by an installed update (a session with
-- quor.installation set). The triggers of [xObjects] and [xModules] set the marks.
CREATE TABLE dbo.xchangedobjects (
    objectname   varchar(255) COLLATE ci NOT NULL,
    objecttype   integer NOT NULL,
    userchanged  integer NOT NULL DEFAULT 0,
    patchchanged integer NOT NULL DEFAULT 0,
    PRIMARY KEY (objectname, objecttype)
);

-- [xDeferredAction]: work an installation leaves to the designer; [Passed] 1 when done.
CREATE TABLE dbo.xdeferredaction (
    id_action   integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    command     varchar(255) NOT NULL,
    arguments   varchar(992),
    description varchar(992),
    passed      integer NOT NULL DEFAULT 0
);

-- Automatic backups.

-- Earlier versions of objects, written by the triggers of the object tables whenever an
-- object's data is written over ([BackupReason] 1) or the object is deleted (2).
-- [BackupInitiator] is the login that caused the copy; [Protected] 1 keeps a copy from being
-- deleted. Compiled code is not kept.

-- [xObjAutobackup]: base objects.
CREATE TABLE dbo.xobjautobackup (
    id_autobackup   integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    id_objecttype   integer NOT NULL,
    objectname      varchar(255) COLLATE ci NOT NULL,
    description     text,
    creator         varchar(255) COLLATE ci,
    createdate      timestamp,
    editor          varchar(255) COLLATE ci,
    editdate        timestamp,
    backupreason    integer NOT NULL DEFAULT 1,
    backupinitiator varchar(255) COLLATE ci DEFAULT session_user,
    backupdate      timestamp NOT NULL DEFAULT localtimestamp,
    protected       integer NOT NULL DEFAULT 0,
    link            varchar(255) COLLATE ci,
    filename        varchar(255) COLLATE ci,
    objectdata      bytea,
    crc             integer,
    devid           uuid
);
CREATE INDEX xobjautobackup_object ON dbo.xobjautobackup (id_objecttype, objectname);

-- [xOSAutobackup]: substitution objects; the group is kept by name.
CREATE TABLE dbo.xosautobackup (
    id_osautobackup integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    id_objecttype   integer NOT NULL,
    objectname      varchar(255) COLLATE ci NOT NULL,
    groupname       varchar(255) COLLATE ci,
    description     text,
    creator         varchar(255) COLLATE ci,
    createdate      timestamp,
    editor          varchar(255) COLLATE ci,
    editdate        timestamp,
    backupreason    integer NOT NULL DEFAULT 1,
    backupinitiator varchar(255) COLLATE ci DEFAULT session_user,
    backupdate      timestamp NOT NULL DEFAULT localtimestamp,
    protected       integer NOT NULL DEFAULT 0,
    link            varchar(255) COLLATE ci,
    filename        varchar(255) COLLATE ci,
    objectdata      bytea,
    crc             integer,
    devid           uuid
);
CREATE INDEX xosautobackup_object ON dbo.xosautobackup (id_objecttype, objectname);

-- [xModuleAutobackup]: modules.
CREATE TABLE dbo.xmoduleautobackup (
    id_autobackup   integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    modulecode      varchar(255) COLLATE ci NOT NULL,
    modulename      varchar(255) COLLATE ci,
    description     text,
    creator         varchar(255) COLLATE ci,
    createdate      timestamp,
    editor          varchar(255) COLLATE ci,
    editdate        timestamp,
    backupreason    integer NOT NULL DEFAULT 1,
    backupinitiator varchar(255) COLLATE ci DEFAULT session_user,
    backupdate      timestamp NOT NULL DEFAULT localtimestamp,
    protected       integer NOT NULL DEFAULT 0,
    link            varchar(255) COLLATE ci,
    filename        varchar(255) COLLATE ci,
    objectdata      bytea,
    crc             integer,
    devid           uuid
);
CREATE INDEX xmoduleautobackup_module ON dbo.xmoduleautobackup (modulecode);

-- [xESAutoBackup]: extra segments; the group is kept by name, the segment's [Owner] and
-- [DateEdit] as [Editor] and [EditDate].
CREATE TABLE dbo.xesautobackup (
    id_autobackup   integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    groupname       varchar(255) COLLATE ci,
    id_replacement  integer NOT NULL,
    objectname      varchar(255) COLLATE ci NOT NULL,
    creator         varchar(255) COLLATE ci,
    createdate      timestamp,
    editor          varchar(255) COLLATE ci,
    editdate        timestamp,
    backupinitiator varchar(255) COLLATE ci DEFAULT session_user,
    backupdate      timestamp NOT NULL DEFAULT localtimestamp,
    backupreason    integer NOT NULL DEFAULT 1,
    protected       integer NOT NULL DEFAULT 0,
    segmentcode     text,
    description     text,
    crc             integer
);
CREATE INDEX xesautobackup_segment ON dbo.xesautobackup (id_replacement, objectname);

-- Permissions and privileged roles.

-- [xPermissionType]: the functions a right can allow, by number; 11, 12, 15 and 16 are
-- functions of the system, the others functions of objects.
CREATE TABLE dbo.xpermissiontype (
    id_permissiontype     integer NOT NULL PRIMARY KEY,
    permissiontypename    varchar(255) NOT NULL,
    permissiontypecomment varchar(255)
);
INSERT INTO dbo.xpermissiontype
    (id_permissiontype, permissiontypename, permissiontypecomment) VALUES
    (1, 'USING OBJECT', 'У Вас нет права на использование объекта!'),
    (2, 'USING OBJECT MENU', 'У Вас нет права на использование меню объекта!'),
    (3, 'USING OBJECT SLINE', 'У Вас нет права на использование статусной строки объекта!'),
    (4, 'BUTTON ADD', 'Кнопка ''Добавить'' недоступна!'),
    (5, 'BUTTON EDIT', 'Кнопка ''Переписать'' недоступна!'),
    (6, 'BUTTON DEL', 'Кнопка ''Удалить'' недоступна!'),
    (7, 'ONLINE EDIT', 'Редактирование в списке запрещено!'),
    (8, 'ADD', 'Операция добавления запрещена!'),
    (9, 'EDIT', 'Операции редактирования запрещены!'),
    (10, 'DEL', 'Операция удаления запрещена!'),
    (11, 'USING DESIGNER', 'У Вас нет права на использование Дизайнера!'),
    (12, 'DEBUGGING', 'У Вас нет права на использование функций отладки!'),
    (13, '', ''),
    (14, '', ''),
    (15, 'USING UP INTERFACE',
     'У Вас нет разрешения на вход в интерфейс разграничения прав доступа!'),
    (16, '', '');

-- [xPermissions]: the functions that exist for each object kind; a function an object kind
-- lacks here is never allowed on its objects. Dialogs and browsers have their use, menu,
-- status line, buttons and editing (browsers also editing in the list); MDI windows their
-- use, menu and status line; menus and modules their use; the system the designer,
-- debugging, the access-rights manager and the trace.
CREATE TABLE dbo.xpermissions (
    id_permission     integer NOT NULL PRIMARY KEY,
    id_permissiontype integer NOT NULL,
    id_objecttype     integer NOT NULL,
    UNIQUE (id_objecttype, id_permissiontype)
);
INSERT INTO dbo.xpermissions (id_permission, id_objecttype, id_permissiontype)
SELECT row_number() OVER (ORDER BY f.kind, f.function), f.kind, f.function
FROM (VALUES (1, 1), (1, 2), (1, 3), (1, 4), (1, 5), (1, 6), (1, 8), (1, 9), (1, 10),
             (2, 1), (2, 2), (2, 3), (2, 4), (2, 5), (2, 6), (2, 7), (2, 8), (2, 9), (2, 10),
             (3, 1), (3, 2), (3, 3),
             (5, 1),
             (6, 11), (6, 12), (6, 15),
             (11, 1)) AS f (kind, function);
-- The system's function 16, the right to see the trace of a run, numbered after the others
-- so that their numbers stay those of repositories made before it was listed.
INSERT INTO dbo.xpermissions (id_permission, id_objecttype, id_permissiontype)
SELECT max(id_permission) + 1, 6, 16 FROM dbo.xpermissions;

-- [xObjectUser]: the database users and application roles that rights are kept for, under
-- the name CURRENT_USER gives; the server numbers a new one.
CREATE TABLE dbo.xobjectuser (
    id_objectuser  integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    objectusername varchar(128) COLLATE ci NOT NULL UNIQUE
);

-- [xUser_Permissions]: one function of one object set for one user (the system's rows carry
-- the empty name).
CREATE TABLE dbo.xuser_permissions (
    id_objectuser integer NOT NULL,
    id_permission integer NOT NULL,
    objectname    varchar(255) COLLATE ci NOT NULL DEFAULT '',
    PRIMARY KEY (id_objectuser, id_permission, objectname)
);
CREATE INDEX xuser_permissions_object ON dbo.xuser_permissions (objectname);

-- [xPolicy]: named sets of rights that can be applied to users; the server numbers a new one.
CREATE TABLE dbo.xpolicy (
    id_policy     integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    policyname    varchar(255) COLLATE ci NOT NULL,
    policycomment varchar(255)
);

-- [xPolicy_Permissions]: the rows of a policy, as [xUser_Permissions] are those of a user.
CREATE TABLE dbo.xpolicy_permissions (
    id_policy     integer NOT NULL,
    id_permission integer NOT NULL,
    objectname    varchar(255) COLLATE ci NOT NULL DEFAULT '',
    PRIMARY KEY (id_policy, id_permission, objectname)
);
CREATE INDEX xpolicy_permissions_object ON dbo.xpolicy_permissions (objectname);

-- [xUser_Policy]: the policies applied to a user.
CREATE TABLE dbo.xuser_policy (
    id_objectuser integer NOT NULL,
    id_policy     integer NOT NULL,
    PRIMARY KEY (id_objectuser, id_policy)
);
CREATE INDEX xuser_policy_policy ON dbo.xuser_policy (id_policy);

-- [xPriviledgedRoles]: the application roles registered as privileged roles.
CREATE TABLE dbo.xpriviledgedroles (
    rolename        varchar(128) COLLATE ci NOT NULL PRIMARY KEY,
    roledescription varchar(255)
);

-- [xLogins_Roles]: the logins allowed into a privileged role, with the hash of their own
-- password for it.
CREATE TABLE dbo.xlogins_roles (
    rolename varchar(128) COLLATE ci NOT NULL,
    login    varchar(128) COLLATE ci NOT NULL,
    hash     integer NOT NULL,
    PRIMARY KEY (rolename, login)
);

-- Applications, developers, pictures, help, assemblies, import history.

-- [xApp]: the applications of the repository. Names have 260 characters, as the window and
-- the list of applications write them; the export of applications carries 256.
CREATE TABLE dbo.xapp (
    appname       varchar(260) COLLATE ci NOT NULL PRIMARY KEY,
    appver        varchar(255),
    copyrightinfo text,
    devid         uuid
);

-- [xDevelopers]: the developers of the applications: company, mail address, logo (a BMP
-- file), the support letter template (its text's bytes) and the page about the developer
-- (an HTML file). The company name and address are exported with up to 512 characters.
CREATE TABLE dbo.xdevelopers (
    devid                 uuid NOT NULL PRIMARY KEY,
    companyname           varchar(512),
    e_mail                varchar(512),
    logotype              bytea,
    supportlettertemplate bytea,
    pageabout             bytea
);

-- [xImage]: named pictures (bitmaps and icons of menus, modules and forms) per developer.
CREATE TABLE dbo.ximage (
    devid  uuid NOT NULL,
    name   varchar(255) COLLATE ci NOT NULL,
    type   varchar(255) COLLATE ci,
    size_x integer,
    size_y integer,
    data   bytea,
    PRIMARY KEY (name, devid)
);

-- [xHelp]: compiled help files kept in the database, per developer and file name.
-- [InstallDate] is when the stored file was last replaced; a new row gets the time of its
-- insertion.
CREATE TABLE dbo.xhelp (
    devid        uuid NOT NULL,
    helpfilename varchar(255) COLLATE ci NOT NULL,
    helpfiledata bytea,
    installdate  timestamp NOT NULL DEFAULT localtimestamp,
    PRIMARY KEY (devid, helpfilename)
);

-- [xHelpContents]: the pages of the stored help files, with their titles.
CREATE TABLE dbo.xhelpcontents (
    link       varchar(255) COLLATE ci NOT NULL,
    filename   varchar(255) COLLATE ci NOT NULL,
    title      varchar(255),
    creator    varchar(255) COLLATE ci DEFAULT session_user,
    createdate timestamp DEFAULT localtimestamp,
    PRIMARY KEY (link, filename)
);

-- [xAssembly]: .NET assemblies kept in the database, one row per assembly name.
CREATE TABLE dbo.xassembly (
    assemblyname varchar(255) COLLATE ci NOT NULL PRIMARY KEY,
    description  varchar(255),
    assemblydata bytea,
    crc          integer NOT NULL DEFAULT 0,
    devid        uuid,
    editor       varchar(255) COLLATE ci,
    editdate     timestamp
);

-- [xImportFiles]: one row per installed export file; the server numbers it and records the
-- time of the installation.
CREATE TABLE dbo.ximportfiles (
    id_importfile integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    devid         uuid,
    company       varchar(255),
    comments      text,
    importdate    timestamp NOT NULL DEFAULT localtimestamp
);

-- [xImportHistory]: one row per object an installation changed: its kind and name, the
-- developer id it had and the one it got, and what was done to it.
CREATE TABLE dbo.ximporthistory (
    id_importfile integer NOT NULL,
    id_objecttype integer NOT NULL,
    objectname    varchar(255) COLLATE ci NOT NULL,
    devid_old     uuid,
    devid_new     uuid,
    operation     varchar(255)
);
CREATE INDEX ximporthistory_file ON dbo.ximporthistory (id_importfile);

-- Tables of the running applications.

-- [xOptions]: how a user left the window of an object: one row per object, group and login.
-- A new row leaves [Login] to the server, which writes the session's login.
CREATE TABLE dbo.xoptions (
    id_objecttype integer NOT NULL,
    objectname    varchar(255) COLLATE ci NOT NULL,
    id_group      integer NOT NULL DEFAULT 0,
    login         varchar(255) COLLATE ci NOT NULL DEFAULT session_user,
    editdate      timestamp,
    optionsdata   bytea,
    PRIMARY KEY (id_objecttype, objectname, id_group, login)
);

-- [x$desktop]: per login and menu, the windows open when the user left (kind 0) and the
-- commands of the user's own toolbar (kind 1). Rows are not unique.
CREATE TABLE dbo.x$desktop (
    name_user varchar(255) COLLATE ci,
    menu      varchar(255) COLLATE ci,
    typeobj   integer,
    nameobj   varchar(255),
    icon      varchar(255)
);
CREATE INDEX x$desktop_user ON dbo.x$desktop (name_user, menu, typeobj);

-- [x$error]: the texts of script error codes per language; a text may hold "%s" for the
-- error's detail.
CREATE TABLE dbo.x$error (
    error       integer NOT NULL,
    text        varchar(2048),
    id_language integer NOT NULL DEFAULT 1,
    PRIMARY KEY (error, id_language)
);

-- [x$attribtable], [x$attrib], [x$attribtext]: display attributes of database fields
-- (heading H, mask M, range R, value V, default D, and I, E) per table, field and language.
-- [type_attrib] holds the attribute letter's character code.
CREATE TABLE dbo.x$attribtable (
    id_table   integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    name_table varchar(255) COLLATE ci NOT NULL UNIQUE
);
CREATE TABLE dbo.x$attrib (
    id_attrib   integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    id_table    integer NOT NULL,
    field_name  varchar(255) COLLATE ci NOT NULL,
    type_attrib smallint NOT NULL,
    UNIQUE (id_table, field_name, type_attrib)
);
CREATE TABLE dbo.x$attribtext (
    id_attrib   integer NOT NULL,
    id_language integer NOT NULL DEFAULT 1,
    text_attrib varchar(255),
    PRIMARY KEY (id_attrib, id_language)
);

-- [xDesignerStrings]: the texts of the application database that the runtime asks
-- des_readdesignerstring for: translations of the programs' texts (kind 1), colour names
-- (kind 2), texts made of several parts under a context text (kind 3, one row per part),
-- word lists (kind 4) and kind 5, per number and language (0 and 1 serve every language).
-- The runtime joins the parts of a kind 3 text in the order of their numbers and takes a part
-- only when its number differs from the one before, starting from 0: the parts count from 1,
-- a part 0 would never be shown.
CREATE TABLE dbo.xdesignerstrings (
    kind        integer NOT NULL,
    id_string   integer NOT NULL,
    context     varchar(255) COLLATE ci NOT NULL DEFAULT '',
    id_part     integer NOT NULL DEFAULT 0,
    id_language integer NOT NULL DEFAULT 1,
    text        text NOT NULL,
    PRIMARY KEY (kind, id_string, context, id_part, id_language),
    CHECK (kind <> 3 OR id_part > 0)
);
-- The word lists of the runtime's filter builder: column titles (35), operations of other and
-- of text fields as pairs of display text and image flag (36, 37), the same operations as SQL
-- (38, 39; entry 12 of 39 is the null test) and the captions (40: AND and OR lines, the
-- "through" box in AND mode, the word between two values, the negation, the box in OR mode,
-- the title). Every comma separates an entry.
INSERT INTO dbo.xdesignerstrings (kind, id_string, id_language, text) VALUES
    (4, 35, 1, 'Поле,Сортировка,По убыванию'),
    (4, 36, 1, 'равно,0,не равно,0,меньше,0,больше,0,между,0,из списка,0,не задано,0,'
               'меньше или равно,0,больше или равно,0'),
    (4, 37, 1, 'содержит,0,оканчивается на,0,начинается с,0,по шаблону,0,между,0,'
               'из списка,0,не задано,0,равно,0,не равно,0,меньше,0,меньше или равно,0,'
               'больше,0,больше или равно,0'),
    (4, 38, 1, '=,0,<>,0,<,0,>,0,between,0,in,0,is null,0,<=,0,>=,0'),
    (4, 39, 1, 'like,0,like,0,like,0,like,0,between,0,in,0,is null,0,=,0,<>,0,<,0,<=,0,>,0,>=,0'),
    (4, 40, 1, E'\tИ,\tИЛИ,через И,и,НЕ,через ИЛИ,Построитель фильтра,');

-- [xAutoInc]: the named counters of the runtime's AutoInc (des_autoinc).
CREATE TABLE dbo.xautoinc (
    name      varchar(255) COLLATE ci NOT NULL PRIMARY KEY,
    lastvalue integer NOT NULL DEFAULT 0
);

-- [x_query]: conditions users saved for a browser: query name [n_q], a marker [n_f] ('>'
-- for the saved condition), [n_t], the user [n_u] and the condition text in [memo];
-- [EditDate] is when it was saved.
CREATE TABLE dbo.x_query (
    n_q      varchar(255) COLLATE ci NOT NULL,
    n_f      varchar(255) COLLATE ci,
    n_t      varchar(255),
    n_u      varchar(255) COLLATE ci,
    memo     bytea,
    editdate timestamp DEFAULT localtimestamp
);
CREATE INDEX x_query_name ON dbo.x_query (n_q, n_f, n_u);

-- [x_help]: help records of the runtime: a topic of a help file or an index keyword.
-- [type_help] 0 or NULL marks a topic, any other value a keyword; [memo] holds the topic's
-- path from its third byte on. [typehelp] is the same kind written as text, for the
-- programs that bind it so; a trigger keeps the two in step.
CREATE TABLE dbo.x_help (
    id_help      integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    context      varchar(255),
    date_edit    timestamp DEFAULT localtimestamp,
    id_language  integer DEFAULT 1,
    type_help    integer,
    typehelp     varchar(255),
    name_help    varchar(255) COLLATE ci,
    parents_help varchar(255),
    memo         bytea,
    chm_file     varchar(255) COLLATE ci
);
CREATE INDEX x_help_name ON dbo.x_help (name_help);

-- [x$setup]: setup values of the help, by name (HELPHTML: the help folder).
CREATE TABLE dbo.x$setup (
    name  varchar(255) COLLATE ci NOT NULL PRIMARY KEY,
    value varchar(255)
);

-- [ROOK_Module]: the help file of each start menu of the application.
CREATE TABLE dbo.rook_module (
    rook_module_name varchar(255),
    appmenu          varchar(255) COLLATE ci,
    helpfile         varchar(255) COLLATE ci
);

-- File tables: whole files kept in the database, pictures in [x_pics], reports in [x_report],
-- documents in [x_docs], other files in [x_files]; the server numbers a new file.
CREATE TABLE dbo.x_pics (
    id_pic      integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    name_pic    varchar(255) COLLATE ci,
    filename    varchar(255) COLLATE ci,
    extention   varchar(255) COLLATE ci,
    description varchar(255),
    filesize    integer,
    date_edit   timestamp DEFAULT localtimestamp,
    data        bytea
);
CREATE INDEX x_pics_name ON dbo.x_pics (name_pic);

CREATE TABLE dbo.x_docs (
    id_doc      integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    name        varchar(255) COLLATE ci,
    filename    varchar(255) COLLATE ci,
    extention   varchar(255) COLLATE ci,
    description varchar(255),
    filesize    integer,
    date_edit   timestamp DEFAULT localtimestamp,
    data        bytea
);
CREATE INDEX x_docs_name ON dbo.x_docs (name);

CREATE TABLE dbo.x_files (
    id          integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    name        varchar(255) COLLATE ci,
    filename    varchar(255) COLLATE ci,
    extention   varchar(255) COLLATE ci,
    description varchar(255),
    filesize    integer,
    date_edit   timestamp DEFAULT localtimestamp,
    data        bytea
);
CREATE INDEX x_files_name ON dbo.x_files (name);

-- [x_report]: report files, one row per report name and extension; [owner] is the login
-- that stored it.
CREATE TABLE dbo.x_report (
    id_report   integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    name_report varchar(255) COLLATE ci NOT NULL,
    filename    varchar(255) COLLATE ci,
    extention   varchar(255) COLLATE ci NOT NULL DEFAULT '',
    description varchar(255),
    owner       varchar(255) COLLATE ci DEFAULT session_user,
    filesize    integer,
    state       integer,
    zipsize     integer,
    date_edit   timestamp DEFAULT localtimestamp,
    devid       uuid,
    data        bytea,
    UNIQUE (name_report, extention)
);

-- [xHTMLAttach]: files an HTML page of a file table refers to; a page is its file table
-- [tbl_name] and its file name [html_name].
CREATE TABLE dbo.xhtmlattach (
    id        integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    name      varchar(255) COLLATE ci,
    filename  varchar(255) COLLATE ci,
    extention varchar(255) COLLATE ci,
    tbl_name  varchar(255) COLLATE ci NOT NULL,
    html_name varchar(255) COLLATE ci NOT NULL,
    data      bytea,
    date_edit timestamp DEFAULT localtimestamp
);
CREATE INDEX xhtmlattach_page ON dbo.xhtmlattach (tbl_name, html_name);

-- [X_CHART_VIEW]: one chart over a query.
CREATE TABLE dbo.x_chart_view (
    name       varchar(255) COLLATE ci NOT NULL PRIMARY KEY,
    title      varchar(255),
    x_name     varchar(255),
    y_name     varchar(255),
    chart_type integer,
    query      text,
    fmt_axisy  varchar(255),
    id_help    integer
);

-- [X_CHART_FRAME]: the rows of a window of several charts, each with up to six cells that
-- name a chart (type 0) or another such window; the first row carries the window's title,
-- options and position (-1: no position stored).
CREATE TABLE dbo.x_chart_frame (
    name             varchar(255) COLLATE ci NOT NULL,
    numrow           integer NOT NULL,
    title            varchar(255),
    view_col_1_type  smallint,
    view_col_1       varchar(255) COLLATE ci,
    view_col_2_type  smallint,
    view_col_2       varchar(255) COLLATE ci,
    view_col_3_type  smallint,
    view_col_3       varchar(255) COLLATE ci,
    view_col_4_type  smallint,
    view_col_4       varchar(255) COLLATE ci,
    view_col_5_type  smallint,
    view_col_5       varchar(255) COLLATE ci,
    view_col_6_type  smallint,
    view_col_6       varchar(255) COLLATE ci,
    leftpos          smallint,
    showoptions      smallint,
    size_x           smallint,
    size_y           smallint,
    toppos           smallint,
    view_col_1_timer integer,
    view_col_2_timer integer,
    view_col_3_timer integer,
    view_col_4_timer integer,
    view_col_5_timer integer,
    view_col_6_timer integer,
    PRIMARY KEY (name, numrow)
);

-- [X_CHART_VIEW_OPTIONS]: saved options of a chart ([TypeWnd] 0) or of a window of charts
-- (1) per login, or for every user under 'DEFAULT_OPT'. A row inserted without [NameUser]
-- or [TypeWnd] belongs to the session's login and to a chart.
CREATE TABLE dbo.x_chart_view_options (
    namechartview varchar(255) COLLATE ci NOT NULL,
    nameuser      varchar(255) COLLATE ci NOT NULL DEFAULT session_user,
    typewnd       integer NOT NULL DEFAULT 0,
    options       bytea,
    PRIMARY KEY (namechartview, nameuser, typewnd)
);

-- [x_preview]: rows a text report reads as its named query "preview", per workstation
-- (des_getcurstation) and report name.
CREATE TABLE dbo.x_preview (
    station integer NOT NULL,
    name    varchar(255) COLLATE ci NOT NULL
);
CREATE INDEX x_preview_station ON dbo.x_preview (station, name);

-- [quor_TableScripts]: creation scripts of tables written by the script generator.
CREATE TABLE dbo.quor_tablescripts (
    nameschema varchar(255) COLLATE ci,
    nametable  varchar(255) COLLATE ci,
    script     text
);

-- Z procedures.

-- [z_scripts]: Z program sources per program name and project ('.' the base project).
CREATE TABLE dbo.z_scripts (
    name    varchar(31) COLLATE ci NOT NULL,
    prjname varchar(31) COLLATE ci NOT NULL DEFAULT '.',
    prog    text,
    PRIMARY KEY (name, prjname)
);

-- [z_scriptsc]: compiled Z programs; the programs take compiled code from the objects'
-- [CompiledData], the table keeps the name for programs that address it.
CREATE TABLE dbo.z_scriptsc (
    name    varchar(31) COLLATE ci NOT NULL,
    prjname varchar(31) COLLATE ci NOT NULL DEFAULT '.',
    prog    bytea,
    PRIMARY KEY (name, prjname)
);

-- [z_extconst]: named constants every Z compilation knows: name, value and type code.
CREATE TABLE dbo.z_extconst (
    sname varchar(255) COLLATE ci NOT NULL PRIMARY KEY,
    id    integer NOT NULL,
    tp    integer NOT NULL DEFAULT 10
);

-- Triggers: who and when, backups, changed objects.

-- New objects, modules, substitution objects and templates: creator and creation time unless
-- the insert gives them (a restored copy keeps its own), editor and edit time likewise.
CREATE FUNCTION dbo.x_stamp_new_object() RETURNS trigger
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
BEGIN
    NEW.creator := coalesce(NEW.creator, session_user);
    NEW.createdate := coalesce(NEW.createdate, localtimestamp);
    NEW.editor := coalesce(NEW.editor, session_user);
    NEW.editdate := coalesce(NEW.editdate, localtimestamp);
    RETURN NEW;
END
$$;

-- Writing an object's data makes the session's login its editor and now its edit time,
-- unless the statement sets them itself (a copy or a restore carries the source's), so saved
-- window options of the object become stale.
CREATE FUNCTION dbo.x_stamp_changed_object() RETURNS trigger
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
BEGIN
    IF NEW.editdate IS NOT DISTINCT FROM OLD.editdate THEN
        NEW.editdate := localtimestamp;
    END IF;
    IF NEW.editor IS NOT DISTINCT FROM OLD.editor THEN
        NEW.editor := session_user;
    END IF;
    RETURN NEW;
END
$$;

-- The same for extra segments, whose editor is [Owner] and edit time [DateEdit].
CREATE FUNCTION dbo.x_stamp_new_segment() RETURNS trigger
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
BEGIN
    NEW.creator := coalesce(NEW.creator, session_user);
    NEW.createdate := coalesce(NEW.createdate, localtimestamp);
    NEW.owner := coalesce(NEW.owner, session_user);
    NEW.dateedit := coalesce(NEW.dateedit, localtimestamp);
    RETURN NEW;
END
$$;

CREATE FUNCTION dbo.x_stamp_changed_segment() RETURNS trigger
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
BEGIN
    IF NEW.dateedit IS NOT DISTINCT FROM OLD.dateedit THEN
        NEW.dateedit := localtimestamp;
    END IF;
    IF NEW.owner IS NOT DISTINCT FROM OLD.owner THEN
        NEW.owner := session_user;
    END IF;
    RETURN NEW;
END
$$;

-- Assemblies have an editor and edit time only.
CREATE FUNCTION dbo.x_stamp_assembly() RETURNS trigger
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        NEW.editor := coalesce(NEW.editor, session_user);
        NEW.editdate := coalesce(NEW.editdate, localtimestamp);
    ELSE
        IF NEW.editdate IS NOT DISTINCT FROM OLD.editdate THEN
            NEW.editdate := localtimestamp;
        END IF;
        IF NEW.editor IS NOT DISTINCT FROM OLD.editor THEN
            NEW.editor := session_user;
        END IF;
    END IF;
    RETURN NEW;
END
$$;

-- A saved condition changed again gets a new save time.
CREATE FUNCTION dbo.x_stamp_query() RETURNS trigger
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
BEGIN
    IF NEW.editdate IS NOT DISTINCT FROM OLD.editdate THEN
        NEW.editdate := localtimestamp;
    END IF;
    RETURN NEW;
END
$$;

-- [x_help]: the help type as a number and as text are one value; whichever the statement
-- writes sets the other (a text that is no number counts as a keyword record).
CREATE FUNCTION dbo.x_help_type() RETURNS trigger
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
DECLARE
    numberwritten boolean;
    textwritten   boolean;
BEGIN
    IF TG_OP = 'INSERT' THEN
        numberwritten := NEW.type_help IS NOT NULL;
        textwritten := NEW.typehelp IS NOT NULL;
    ELSE
        numberwritten := NEW.type_help IS DISTINCT FROM OLD.type_help;
        textwritten := NEW.typehelp IS DISTINCT FROM OLD.typehelp;
    END IF;
    IF numberwritten THEN
        NEW.typehelp := NEW.type_help::varchar;
    ELSIF textwritten THEN
        NEW.type_help := CASE
            WHEN NEW.typehelp IS NULL OR btrim(NEW.typehelp) = '' THEN NULL
            WHEN btrim(NEW.typehelp) ~ '^[+-]?[0-9]{1,9}$' THEN btrim(NEW.typehelp)::integer
            ELSE 1 END;
    END IF;
    RETURN NEW;
END
$$;

-- Automatic backup of a base object whose data is written over or which is deleted.
CREATE FUNCTION dbo.x_backup_object() RETURNS trigger
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
BEGIN
    IF NOT dbo.x_setting_on('quor.disable_archive') THEN
        INSERT INTO dbo.xobjautobackup (id_objecttype, objectname, description, creator,
            createdate, editor, editdate, backupreason, backupinitiator, backupdate, protected,
            link, filename, objectdata, crc, devid)
        VALUES (OLD.id_objecttype, OLD.objectname, OLD.description, OLD.creator,
            OLD.createdate, OLD.editor, OLD.editdate, CASE TG_OP WHEN 'DELETE' THEN 2 ELSE 1 END,
            session_user, clock_timestamp(), 0, OLD.link, OLD.filename, OLD.objectdata, OLD.crc,
            OLD.devid);
    END IF;
    RETURN NULL;
END
$$;

-- Automatic backup of a substitution object; its group is kept by name.
CREATE FUNCTION dbo.x_backup_substitution() RETURNS trigger
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
BEGIN
    IF NOT dbo.x_setting_on('quor.disable_archive') THEN
        INSERT INTO dbo.xosautobackup (id_objecttype, objectname, groupname, description,
            creator, createdate, editor, editdate, backupreason, backupinitiator, backupdate,
            protected, link, filename, objectdata, crc, devid)
        VALUES (OLD.id_objecttype, OLD.objectname,
            (SELECT g.groupname FROM dbo.xsegmentgroups g WHERE g.id_group = OLD.id_group),
            OLD.description, OLD.creator, OLD.createdate, OLD.editor, OLD.editdate,
            CASE TG_OP WHEN 'DELETE' THEN 2 ELSE 1 END, session_user, clock_timestamp(), 0,
            OLD.link, OLD.filename, OLD.objectdata, OLD.crc, OLD.devid);
    END IF;
    RETURN NULL;
END
$$;

-- Automatic backup of a module.
CREATE FUNCTION dbo.x_backup_module() RETURNS trigger
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
BEGIN
    IF NOT dbo.x_setting_on('quor.disable_archive') THEN
        INSERT INTO dbo.xmoduleautobackup (modulecode, modulename, description, creator,
            createdate, editor, editdate, backupreason, backupinitiator, backupdate, protected,
            link, filename, objectdata, crc, devid)
        VALUES (OLD.modulecode, OLD.modulename, OLD.description, OLD.creator, OLD.createdate,
            OLD.editor, OLD.editdate, CASE TG_OP WHEN 'DELETE' THEN 2 ELSE 1 END, session_user,
            clock_timestamp(), 0, OLD.link, OLD.filename, OLD.objectdata, OLD.crc, OLD.devid);
    END IF;
    RETURN NULL;
END
$$;

-- Automatic backup of an extra segment whose code is written over or which is deleted.
CREATE FUNCTION dbo.x_backup_segment() RETURNS trigger
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
BEGIN
    IF NOT dbo.x_setting_on('quor.disable_archive') THEN
        INSERT INTO dbo.xesautobackup (groupname, id_replacement, objectname, creator,
            createdate, editor, editdate, backupinitiator, backupdate, backupreason, protected,
            segmentcode, description, crc)
        VALUES ((SELECT g.groupname FROM dbo.xsegmentgroups g WHERE g.id_group = OLD.id_group),
            OLD.id_replacement, OLD.objectname, OLD.creator, OLD.createdate, OLD.owner,
            OLD.dateedit, session_user, clock_timestamp(),
            CASE TG_OP WHEN 'DELETE' THEN 2 ELSE 1 END, 0, OLD.segmentcode, OLD.description,
            OLD.crc);
    END IF;
    RETURN NULL;
END
$$;

-- Marks a base object or module as changed, by a user or, in an installation, by an update.
CREATE FUNCTION dbo.x_mark_changed() RETURNS trigger
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
DECLARE
    kind   integer;
    name   varchar(255);
    patch  integer := CASE WHEN dbo.x_setting_on('quor.installation') THEN 1 ELSE 0 END;
BEGIN
    IF TG_TABLE_NAME = 'xmodules' THEN
        kind := 11;
        name := CASE TG_OP WHEN 'DELETE' THEN OLD.modulecode ELSE NEW.modulecode END;
    ELSE
        kind := CASE TG_OP WHEN 'DELETE' THEN OLD.id_objecttype ELSE NEW.id_objecttype END;
        name := CASE TG_OP WHEN 'DELETE' THEN OLD.objectname ELSE NEW.objectname END;
    END IF;
    INSERT INTO dbo.xchangedobjects AS c (objectname, objecttype, userchanged, patchchanged)
    VALUES (name, kind, 1 - patch, patch)
    ON CONFLICT (objectname, objecttype) DO UPDATE
        SET userchanged = greatest(c.userchanged, EXCLUDED.userchanged),
            patchchanged = greatest(c.patchchanged, EXCLUDED.patchchanged);
    RETURN NULL;
END
$$;

-- The object tables. The stamps run before the row is written; a backup keeps the row as it
-- was, and only when the statement writes the data (a change of the checksum, the help link
-- or the developer id alone is not a new version).
CREATE TRIGGER xobjects_new BEFORE INSERT ON dbo.xobjects
    FOR EACH ROW EXECUTE FUNCTION dbo.x_stamp_new_object();
CREATE TRIGGER xobjects_changed BEFORE UPDATE OF objectdata ON dbo.xobjects
    FOR EACH ROW EXECUTE FUNCTION dbo.x_stamp_changed_object();
CREATE TRIGGER xobjects_backup AFTER UPDATE OF objectdata OR DELETE ON dbo.xobjects
    FOR EACH ROW EXECUTE FUNCTION dbo.x_backup_object();
CREATE TRIGGER xobjects_mark AFTER INSERT OR UPDATE OF objectdata OR DELETE ON dbo.xobjects
    FOR EACH ROW EXECUTE FUNCTION dbo.x_mark_changed();

CREATE TRIGGER xmodules_new BEFORE INSERT ON dbo.xmodules
    FOR EACH ROW EXECUTE FUNCTION dbo.x_stamp_new_object();
CREATE TRIGGER xmodules_changed BEFORE UPDATE OF objectdata ON dbo.xmodules
    FOR EACH ROW EXECUTE FUNCTION dbo.x_stamp_changed_object();
CREATE TRIGGER xmodules_backup AFTER UPDATE OF objectdata OR DELETE ON dbo.xmodules
    FOR EACH ROW EXECUTE FUNCTION dbo.x_backup_module();
CREATE TRIGGER xmodules_mark AFTER INSERT OR UPDATE OF objectdata OR DELETE ON dbo.xmodules
    FOR EACH ROW EXECUTE FUNCTION dbo.x_mark_changed();

CREATE TRIGGER xobjectssubst_new BEFORE INSERT ON dbo.xobjectssubst
    FOR EACH ROW EXECUTE FUNCTION dbo.x_stamp_new_object();
CREATE TRIGGER xobjectssubst_changed BEFORE UPDATE OF objectdata ON dbo.xobjectssubst
    FOR EACH ROW EXECUTE FUNCTION dbo.x_stamp_changed_object();
CREATE TRIGGER xobjectssubst_backup AFTER UPDATE OF objectdata OR DELETE ON dbo.xobjectssubst
    FOR EACH ROW EXECUTE FUNCTION dbo.x_backup_substitution();

CREATE TRIGGER xtemplates_new BEFORE INSERT ON dbo.xtemplates
    FOR EACH ROW EXECUTE FUNCTION dbo.x_stamp_new_object();
CREATE TRIGGER xtemplates_changed BEFORE UPDATE OF objectdata ON dbo.xtemplates
    FOR EACH ROW EXECUTE FUNCTION dbo.x_stamp_changed_object();

CREATE TRIGGER xextrasegments_new BEFORE INSERT ON dbo.xextrasegments
    FOR EACH ROW EXECUTE FUNCTION dbo.x_stamp_new_segment();
CREATE TRIGGER xextrasegments_changed BEFORE UPDATE OF segmentcode ON dbo.xextrasegments
    FOR EACH ROW EXECUTE FUNCTION dbo.x_stamp_changed_segment();
CREATE TRIGGER xextrasegments_backup AFTER UPDATE OF segmentcode OR DELETE ON dbo.xextrasegments
    FOR EACH ROW EXECUTE FUNCTION dbo.x_backup_segment();

CREATE TRIGGER xassembly_stamp BEFORE INSERT OR UPDATE OF assemblydata ON dbo.xassembly
    FOR EACH ROW EXECUTE FUNCTION dbo.x_stamp_assembly();

CREATE TRIGGER x_query_changed BEFORE UPDATE OF memo ON dbo.x_query
    FOR EACH ROW EXECUTE FUNCTION dbo.x_stamp_query();

CREATE TRIGGER x_help_type BEFORE INSERT OR UPDATE ON dbo.x_help
    FOR EACH ROW EXECUTE FUNCTION dbo.x_help_type();

-- Views.

-- [xvObjects]: every version of every object a user may get: the base object or module (no
-- user, [IsSubst] 0) and each substitution object assigned to a user taking part in
-- substitution ([IsSubst] 1; [ForAll] 1 when assigned to every user). Sorted by [IsSubst]
-- descending and [ForAll] ascending, a user's own substitution comes first, then one for
-- every user, then the base object.
CREATE VIEW dbo.xvobjects AS
SELECT o.id_objecttype, o.objectname, o.editdate, o.objectdata,
       NULL::varchar(255) COLLATE ci AS groupname, 0 AS id_group, o.link, o.filename,
       o.compileddata, NULL::varchar(128) COLLATE ci AS username, 0 AS forall, 0 AS issubst
FROM dbo.xobjects o
UNION ALL
SELECT 11, m.modulecode, m.editdate, m.objectdata, NULL, 0, m.link, m.filename, NULL::bytea,
       NULL, 0, 0
FROM dbo.xmodules m
UNION ALL
SELECT os.id_objecttype, os.objectname, os.editdate, os.objectdata, g.groupname, os.id_group,
       os.link, os.filename, os.compileddata, u.username,
       CASE WHEN u.id_user = 0 THEN 1 ELSE 0 END, 1
FROM dbo.xobjectssubst os
JOIN dbo.xuser_objectsubst uos ON uos.id_objecttype = os.id_objecttype
                              AND uos.objectname = os.objectname
                              AND uos.id_group = os.id_group
JOIN dbo.xusers u ON u.id_user = uos.id_user AND u.os_supportenabled = 1
JOIN dbo.xsegmentgroups g ON g.id_group = os.id_group;

-- [xvUP_Objects]: the objects the permission editor can name by number: base objects and
-- modules (kind 11, named by their code).
CREATE VIEW dbo.xvup_objects AS
SELECT o.id_objecttype AS type, o.id_object, o.objectname AS name FROM dbo.xobjects o
UNION ALL
SELECT 11, m.id_object, m.modulecode FROM dbo.xmodules m;

-- [xvServerPrincipals]: the principals that can act in the repository, as the database's
-- catalog names them: a user that logs in (0) or an application role (1). Other roles never
-- become the session's user, so they are no principals here; the server's own are left out.
-- The permission editor calls them the database's principals, the substitution manager the
-- server's: here the two are the same roles.
CREATE VIEW dbo.xvserverprincipals AS
SELECT p.name::varchar(128) COLLATE ci AS name,
       CASE p.type WHEN 'A' THEN 1 ELSE 0 END AS isapprole
FROM sys.database_principals p
WHERE p.type IN ('S', 'A');

-- [xvUP_Users]: the users of the permission editor: every principal and every name rights
-- are kept for. [id_User] is the [xObjectUser] number (NULL without a row), [IsAppRole] 1 for
-- an application role, 0 for a user, NULL for a name that is no longer a principal;
-- [IsPriviledgedRole] 1 for a registered privileged role.
CREATE VIEW dbo.xvup_users AS
SELECT ou.id_objectuser AS id_user,
       coalesce(ou.objectusername, p.name) AS username,
       p.isapprole,
       CASE WHEN EXISTS (SELECT 1 FROM dbo.xpriviledgedroles pr
                         WHERE pr.rolename = coalesce(ou.objectusername, p.name))
            THEN 1 ELSE 0 END AS ispriviledgedrole
FROM dbo.xobjectuser ou
FULL JOIN dbo.xvserverprincipals p ON p.name = ou.objectusername;

-- [xvUP_Logins]: the logins allowed into each privileged role; [Exist] 1 while the login
-- exists on the server.
CREATE VIEW dbo.xvup_logins AS
SELECT lr.rolename, lr.login,
       CASE WHEN EXISTS (SELECT 1 FROM dbo.xvserverprincipals p
                         WHERE p.name = lr.login AND p.isapprole = 0)
            THEN 1 ELSE 0 END AS exist
FROM dbo.xlogins_roles lr;

-- [xvUP_PriviledgedRoles]: the privileged roles; [Valid] 1 while the application role exists.
CREATE VIEW dbo.xvup_priviledgedroles AS
SELECT pr.rolename AS name, pr.roledescription AS description,
       CASE WHEN EXISTS (SELECT 1 FROM dbo.xvserverprincipals p
                         WHERE p.name = pr.rolename AND p.isapprole = 1)
            THEN 1 ELSE 0 END AS valid
FROM dbo.xpriviledgedroles pr;

-- [xv_Users]: the users of the substitution manager: every principal and every [xUsers]
-- row. [id_User] NULL for a principal without a row; [IsAppRole] NULL for a name that is no
-- principal (the row for every user among them), 1 for an application role, 0 for a user;
-- [ES_Linked]/[OS_Linked] 1 when the user has an extra segment / substitution assigned.
CREATE VIEW dbo.xv_users AS
SELECT u.id_user,
       coalesce(u.username, p.name) AS username,
       coalesce(u.supportenabled, 0) AS es_supportenabled,
       coalesce(u.os_supportenabled, 0) AS os_supportenabled,
       p.isapprole,
       CASE WHEN EXISTS (SELECT 1 FROM dbo.xuser_extrasegment ue WHERE ue.id_user = u.id_user)
            THEN 1 ELSE 0 END AS es_linked,
       CASE WHEN EXISTS (SELECT 1 FROM dbo.xuser_objectsubst uo WHERE uo.id_user = u.id_user)
            THEN 1 ELSE 0 END AS os_linked
FROM dbo.xusers u
FULL JOIN dbo.xvserverprincipals p ON p.name = u.username;

-- [xvES_Objects]: the objects that have extra segments, per group; [Exists] 1 while the base
-- object (or module) itself exists.
CREATE VIEW dbo.xves_objects AS
SELECT DISTINCT es.objectname AS name, r.id_objecttype AS type, es.id_group,
       CASE WHEN r.id_objecttype = 11
            THEN CASE WHEN EXISTS (SELECT 1 FROM dbo.xmodules m
                                   WHERE m.modulecode = es.objectname) THEN 1 ELSE 0 END
            ELSE CASE WHEN EXISTS (SELECT 1 FROM dbo.xobjects o
                                   WHERE o.id_objecttype = r.id_objecttype
                                     AND o.objectname = es.objectname) THEN 1 ELSE 0 END
       END AS exists
FROM dbo.xextrasegments es
JOIN dbo.xreplacement r ON r.id_replacement = es.id_replacement;

-- [xvOS_Objects]: the objects that have substitution objects, per group; [Exists] as above.
CREATE VIEW dbo.xvos_objects AS
SELECT os.objectname AS name, os.id_objecttype AS type, os.id_group,
       CASE WHEN os.id_objecttype = 11
            THEN CASE WHEN EXISTS (SELECT 1 FROM dbo.xmodules m
                                   WHERE m.modulecode = os.objectname) THEN 1 ELSE 0 END
            ELSE CASE WHEN EXISTS (SELECT 1 FROM dbo.xobjects o
                                   WHERE o.id_objecttype = os.id_objecttype
                                     AND o.objectname = os.objectname) THEN 1 ELSE 0 END
       END AS exists
FROM dbo.xobjectssubst os;

-- [xvES_Replacement]: the kinds of extra segment with the names of section and place.
CREATE VIEW dbo.xves_replacement AS
SELECT r.id_replacement, r.id_basesegmenttype AS id_bst, b.basesegmenttype AS bstname,
       r.id_extsegmenttype AS id_est, e.extsegmenttype AS estname, r.id_objecttype
FROM dbo.xreplacement r
JOIN dbo.xbasesegmenttypes b ON b.id_basesegmenttype = r.id_basesegmenttype
JOIN dbo.xextsegmenttypes e ON e.id_extsegmenttype = r.id_extsegmenttype;

-- [xvCompareES]: extra segments as the comparison of two repositories sees them: one row per
-- segment and assigned user, or one row without a user.
CREATE VIEW dbo.xvcomparees AS
SELECT u.username, g.groupname, o.id_objecttype, o.objecttype, es.objectname,
       es.id_replacement, es.crc,
       (b.basesegmenttype || ' - ' || e.extsegmenttype)::varchar(103) AS replacementname,
       g.id_group
FROM dbo.xextrasegments es
LEFT JOIN dbo.xuser_extrasegment ue ON ue.id_replacement = es.id_replacement
                                   AND ue.objectname = es.objectname
                                   AND ue.id_group = es.id_group
LEFT JOIN dbo.xusers u ON u.id_user = ue.id_user
JOIN dbo.xsegmentgroups g ON g.id_group = es.id_group
JOIN dbo.xreplacement r ON r.id_replacement = es.id_replacement
JOIN dbo.xobjecttypes o ON o.id_objecttype = r.id_objecttype
JOIN dbo.xbasesegmenttypes b ON b.id_basesegmenttype = r.id_basesegmenttype
JOIN dbo.xextsegmenttypes e ON e.id_extsegmenttype = r.id_extsegmenttype;

-- [xvCompareOS]: substitution objects likewise.
CREATE VIEW dbo.xvcompareos AS
SELECT u.username, g.groupname, os.id_objecttype, ot.objecttype, os.objectname, os.crc,
       g.id_group
FROM dbo.xobjectssubst os
LEFT JOIN dbo.xuser_objectsubst uo ON uo.id_objecttype = os.id_objecttype
                                  AND uo.objectname = os.objectname
                                  AND uo.id_group = os.id_group
LEFT JOIN dbo.xusers u ON u.id_user = uo.id_user
JOIN dbo.xsegmentgroups g ON g.id_group = os.id_group
JOIN dbo.xobjecttypes ot ON ot.id_objecttype = os.id_objecttype;

-- [xvImportHistory]: the objects an installation changed, with whether they have extra
-- segments, substitution objects and rights set up ('ДА' or 'НЕТ').
CREATE VIEW dbo.xvimporthistory AS
SELECT h.id_importfile, h.id_objecttype, ot.objecttype, h.objectname,
       CASE WHEN EXISTS (SELECT 1 FROM dbo.xves_objects es
                         WHERE es.name = h.objectname AND es.type = h.id_objecttype)
            THEN 'ДА' ELSE 'НЕТ' END::varchar(3) AS es_linked,
       CASE WHEN EXISTS (SELECT 1 FROM dbo.xvos_objects os
                         WHERE os.name = h.objectname AND os.type = h.id_objecttype)
            THEN 'ДА' ELSE 'НЕТ' END::varchar(3) AS os_linked,
       CASE WHEN EXISTS (SELECT 1 FROM dbo.xuser_permissions up
                         JOIN dbo.xpermissions p ON p.id_permission = up.id_permission
                         WHERE up.objectname = h.objectname
                           AND p.id_objecttype = h.id_objecttype)
              OR EXISTS (SELECT 1 FROM dbo.xpolicy_permissions pp
                         JOIN dbo.xpermissions p ON p.id_permission = pp.id_permission
                         WHERE pp.objectname = h.objectname
                           AND p.id_objecttype = h.id_objecttype)
            THEN 'ДА' ELSE 'НЕТ' END::varchar(3) AS exist_permissions,
       h.devid_old::varchar(36) AS devid_old, h.devid_new::varchar(36) AS devid_new,
       h.operation
FROM dbo.ximporthistory h
LEFT JOIN dbo.xobjecttypes ot ON ot.id_objecttype = h.id_objecttype;

-- Server procedures.

-- des_getcurstation: the number of the workstation the runtime runs on, which keys the
-- scratch rows of one running program (report previews, payroll runs): the server's number
-- of the session, unique among the sessions running at one time.
CREATE FUNCTION dbo.des_getcurstation() RETURNS TABLE (curstation integer)
LANGUAGE sql STABLE
SET search_path = dbo, pg_catalog
AS $$
    SELECT pg_backend_pid()
$$;

-- des_readdesignerstring (kind − 1, number, language[, context]): the texts of a designer
-- string for the language, those of the language first, then the neutral languages 1 and 0;
-- each row is (text, language, part). A kind 3 text is made of several parts under its
-- context text: the caller joins the first row of each part.
CREATE FUNCTION dbo.des_readdesignerstring(kind integer, id integer, language integer,
                                           context varchar DEFAULT NULL)
RETURNS TABLE (text text, id_language integer, id_part integer)
LANGUAGE sql STABLE
SET search_path = dbo, pg_catalog
AS $$
    SELECT s.text, s.id_language, s.id_part
    FROM dbo.xdesignerstrings s
    WHERE s.kind = des_readdesignerstring.kind + 1
      AND s.id_string = des_readdesignerstring.id
      AND (des_readdesignerstring.context IS NULL OR s.context = des_readdesignerstring.context)
      AND s.id_language IN (des_readdesignerstring.language, 0, 1)
    ORDER BY s.id_part,
             CASE s.id_language WHEN des_readdesignerstring.language THEN 0
                                WHEN 1 THEN 1 ELSE 2 END
$$;

-- des_autoinc (counter, block size): reserves the next block of numbers of a named counter
-- and returns the last number handed out before it (0 for a new counter); the block is that
-- number + 1 up to that number + block size. A block size below 1 counts as 1.
CREATE FUNCTION dbo.des_autoinc(counter varchar, blocksize integer)
RETURNS TABLE (base integer)
LANGUAGE sql VOLATILE
SET search_path = dbo, pg_catalog
AS $$
    INSERT INTO dbo.xautoinc AS a (name, lastvalue)
    VALUES (counter, greatest(coalesce(blocksize, 1), 1))
    ON CONFLICT (name) DO UPDATE SET lastvalue = a.lastvalue + EXCLUDED.lastvalue
    RETURNING lastvalue - greatest(coalesce(blocksize, 1), 1)
$$;

-- des_writeattrib (table, field, letter code, value, language): stores one display attribute
-- of a field for a language; a NULL value removes it. A table written with a database or
-- owner prefix is stored under its own name, as the runtime reads it.
CREATE FUNCTION dbo.des_writeattrib(tablename varchar, fieldname varchar, letter integer,
                                    value varchar, language integer)
RETURNS void
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
DECLARE
    bare      varchar(255) := substring(tablename FROM '([^.]*)$');
    tableid   integer;
    attribid  integer;
BEGIN
    IF bare IS NULL OR bare = '' OR fieldname IS NULL OR fieldname = '' THEN
        RAISE EXCEPTION 'des_writeattrib: a table and a field are needed, not "%" and "%"',
            tablename, fieldname;
    END IF;
    SELECT id_table INTO tableid FROM dbo.x$attribtable WHERE name_table = bare;
    IF tableid IS NULL THEN
        IF value IS NULL THEN
            RETURN;
        END IF;
        INSERT INTO dbo.x$attribtable (name_table) VALUES (bare) RETURNING id_table INTO tableid;
    END IF;
    SELECT id_attrib INTO attribid FROM dbo.x$attrib
    WHERE id_table = tableid AND field_name = fieldname AND type_attrib = letter;
    IF value IS NULL THEN
        IF attribid IS NOT NULL THEN
            DELETE FROM dbo.x$attribtext
            WHERE id_attrib = attribid AND id_language = coalesce(language, 1);
            IF NOT EXISTS (SELECT 1 FROM dbo.x$attribtext WHERE id_attrib = attribid) THEN
                DELETE FROM dbo.x$attrib WHERE id_attrib = attribid;
            END IF;
        END IF;
        RETURN;
    END IF;
    IF attribid IS NULL THEN
        INSERT INTO dbo.x$attrib (id_table, field_name, type_attrib)
        VALUES (tableid, fieldname, letter) RETURNING id_attrib INTO attribid;
    END IF;
    INSERT INTO dbo.x$attribtext (id_attrib, id_language, text_attrib)
    VALUES (attribid, coalesce(language, 1), value)
    ON CONFLICT (id_attrib, id_language) DO UPDATE SET text_attrib = EXCLUDED.text_attrib;
END
$$;

-- des_delattrib (table): removes every stored attribute of a table.
CREATE FUNCTION dbo.des_delattrib(tablename varchar) RETURNS void
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
DECLARE
    bare varchar(255) := substring(tablename FROM '([^.]*)$');
BEGIN
    DELETE FROM dbo.x$attribtext t
    USING dbo.x$attrib a, dbo.x$attribtable f
    WHERE t.id_attrib = a.id_attrib AND a.id_table = f.id_table AND f.name_table = bare;
    DELETE FROM dbo.x$attrib a
    USING dbo.x$attribtable f
    WHERE a.id_table = f.id_table AND f.name_table = bare;
    DELETE FROM dbo.x$attribtable WHERE name_table = bare;
END
$$;

-- x_GetMailText (version, application version, runtime version): the text of a mail to the
-- developers of the application of that version: their support letter template with
-- _VERSION, _VER_APP, _VER_RUNTIME and _VER_SQL filled in; NULL when there is none, and the
-- caller then fills the template itself.
CREATE FUNCTION dbo.x_getmailtext(version varchar, versionapp varchar, versionrun varchar)
RETURNS TABLE (message text)
LANGUAGE plpgsql STABLE
SET search_path = dbo, pg_catalog
AS $$
DECLARE
    template bytea;
    letter   text;
BEGIN
    SELECT d.supportlettertemplate INTO template
    FROM dbo.xapp a
    JOIN dbo.xdevelopers d ON d.devid = a.devid
    WHERE a.appver = versionapp AND octet_length(d.supportlettertemplate) > 0
    ORDER BY a.appname
    LIMIT 1;
    IF template IS NULL
       AND (SELECT count(*) FROM dbo.xdevelopers d
            WHERE octet_length(d.supportlettertemplate) > 0) = 1 THEN
        SELECT d.supportlettertemplate INTO template
        FROM dbo.xdevelopers d WHERE octet_length(d.supportlettertemplate) > 0;
    END IF;
    IF template IS NOT NULL THEN
        BEGIN
            letter := convert_from(template, 'WIN1251');
        EXCEPTION WHEN character_not_in_repertoire OR untranslatable_character THEN
            letter := NULL;
        END;
    END IF;
    IF letter IS NOT NULL THEN
        -- _VER_APP, _VER_RUNTIME and _VER_SQL before _VERSION, which none of them contains.
        letter := replace(letter, '_VER_APP', coalesce(versionapp, ''));
        letter := replace(letter, '_VER_RUNTIME', coalesce(versionrun, ''));
        letter := replace(letter, '_VER_SQL', pg_catalog.version());
        letter := replace(letter, '_VERSION', coalesce(x_getmailtext.version, ''));
    END IF;
    RETURN QUERY SELECT letter;
END
$$;

-- x_Rename_OS_and_ES (old name, new name, object kind): renames the substitution objects and
-- extra segments of an object, with their assignments to users, in every group. 1 when done;
-- 0 when the new name is empty or another object of that kind already has substitution
-- objects or extra segments under it (a change of letter case alone is allowed).
CREATE FUNCTION dbo.x_rename_os_and_es(oldname varchar, newname varchar, objecttype integer)
RETURNS integer
LANGUAGE plpgsql
SET search_path = dbo, pg_catalog
AS $$
BEGIN
    IF newname IS NULL OR btrim(newname) = '' OR oldname IS NULL THEN
        RETURN 0;
    END IF;
    IF EXISTS (SELECT 1 FROM dbo.xobjectssubst
               WHERE id_objecttype = objecttype AND objectname = newname
                 AND NOT objectname = oldname)
       OR EXISTS (SELECT 1 FROM dbo.xextrasegments es
                  JOIN dbo.xreplacement r ON r.id_replacement = es.id_replacement
                  WHERE r.id_objecttype = objecttype AND es.objectname = newname
                    AND NOT es.objectname = oldname) THEN
        RETURN 0;
    END IF;
    UPDATE dbo.xobjectssubst SET objectname = newname
    WHERE id_objecttype = objecttype AND objectname = oldname;
    UPDATE dbo.xuser_objectsubst SET objectname = newname
    WHERE id_objecttype = objecttype AND objectname = oldname;
    UPDATE dbo.xextrasegments es SET objectname = newname
    FROM dbo.xreplacement r
    WHERE r.id_replacement = es.id_replacement AND r.id_objecttype = objecttype
      AND es.objectname = oldname;
    UPDATE dbo.xuser_extrasegment ue SET objectname = newname
    FROM dbo.xreplacement r
    WHERE r.id_replacement = ue.id_replacement AND r.id_objecttype = objecttype
      AND ue.objectname = oldname;
    RETURN 1;
END
$$;
