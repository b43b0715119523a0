-- Compatibility schema, part 4: application roles. An application role is a NOLOGIN role
-- named in tsql.application_roles, whose password is kept there only as a salted hash that
-- no one but the schema's owner can read. A session takes the role in one transaction of
-- its own, with the password as a bound parameter:
--     SELECT tsql.grant_application_role(?, ?);   -- checks the password, grants the role
--     SET ROLE <the name it returned>;
--     SELECT tsql.revoke_application_role(?);     -- takes the grant back
--     COMMIT;
-- After the commit the session acts as the role while its login is no member of it, so
-- no other session ever sees the membership, and a failure rolls all of it back. The
-- functions run as the schema's owner, which needs CREATEROLE (or superuser) to grant.

-- The hashes: bcrypt with a salt of its own per password, of the password's SHA-256 (bcrypt
-- reads no more than 72 bytes, a password may be longer).
CREATE EXTENSION IF NOT EXISTS pgcrypto SCHEMA tsql;
DO $$
BEGIN
    IF (SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace
        WHERE e.extname = 'pgcrypto') <> 'tsql' THEN
        RAISE EXCEPTION 'pgcrypto is installed in another schema than tsql; the application '
                        'roles need it in tsql';
    END IF;
END $$;

ALTER TABLE tsql.application_roles ADD COLUMN IF NOT EXISTS password_hash text;
REVOKE ALL ON tsql.application_roles FROM PUBLIC;

CREATE OR REPLACE FUNCTION tsql.application_role_hash(role_password text) RETURNS text
LANGUAGE sql VOLATILE SET search_path = pg_catalog, tsql, pg_temp AS $$
SELECT crypt(encode(digest(role_password, 'sha256'), 'hex'), gen_salt('bf'))
$$;

-- The application role whose name matches, ignoring case as SQL Server does; NULL when
-- there is none.
CREATE OR REPLACE FUNCTION tsql.application_role_name(application_role text) RETURNS name
LANGUAGE sql STABLE SET search_path = pg_catalog, tsql, pg_temp AS $$
SELECT a.role_name FROM tsql.application_roles a
WHERE a.role_name::text = application_role COLLATE tsql.ci
LIMIT 1
$$;

REVOKE ALL ON FUNCTION tsql.application_role_hash(text), tsql.application_role_name(text)
    FROM PUBLIC;

-- A grant of step 1 lives no longer than its transaction. Each one is noted here, step 3
-- takes the note away, and a check at commit refuses a transaction that still holds the
-- grant: step 1 called on its own, in autocommit, would otherwise leave the login a member
-- of the role for good, visible to every session and past any change of the password.
CREATE TABLE IF NOT EXISTS tsql.application_role_grants (
    role_name name NOT NULL,
    member name NOT NULL
);
REVOKE ALL ON tsql.application_role_grants FROM PUBLIC;

CREATE OR REPLACE FUNCTION tsql.application_role_grant_ended() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_auth_members m
               JOIN pg_roles r ON r.oid = m.roleid
               JOIN pg_roles u ON u.oid = m.member
               WHERE r.rolname = NEW.role_name AND u.rolname = NEW.member) THEN
        RAISE EXCEPTION 'The application role "%" was granted to "%" and not taken back in '
                        'the same transaction.', NEW.role_name, NEW.member
            USING ERRCODE = '28000';
    END IF;
    RETURN NULL;
END $$;
REVOKE ALL ON FUNCTION tsql.application_role_grant_ended() FROM PUBLIC;

DROP TRIGGER IF EXISTS application_role_grant_ends ON tsql.application_role_grants;
CREATE CONSTRAINT TRIGGER application_role_grant_ends
    AFTER INSERT ON tsql.application_role_grants DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION tsql.application_role_grant_ended();

-- A privileged role of the repository (a row of [xPriviledgedRoles]) is entered only by
-- the logins that have their row in [xLogins_Roles]; any other application role, and every
-- role of a database without the repository's tables, by whoever knows its password.
CREATE OR REPLACE FUNCTION tsql.application_role_login_allowed(application_role name)
RETURNS boolean LANGUAGE plpgsql STABLE SET search_path = pg_catalog, tsql, pg_temp AS $$
DECLARE
    privileged boolean;
    allowed boolean;
BEGIN
    IF to_regclass('dbo.xpriviledgedroles') IS NULL THEN
        RETURN true;
    END IF;
    EXECUTE 'SELECT EXISTS (SELECT 1 FROM dbo.xpriviledgedroles '
            'WHERE rolename::text = $1 COLLATE tsql.ci)'
        INTO privileged USING application_role::text;
    IF NOT privileged THEN
        RETURN true;
    END IF;
    IF to_regclass('dbo.xlogins_roles') IS NULL THEN
        RETURN false;
    END IF;
    EXECUTE 'SELECT EXISTS (SELECT 1 FROM dbo.xlogins_roles '
            'WHERE rolename::text = $1 COLLATE tsql.ci AND login::text = $2 COLLATE tsql.ci)'
        INTO allowed USING application_role::text, session_user::text;
    RETURN allowed;
END $$;
REVOKE ALL ON FUNCTION tsql.application_role_login_allowed(name) FROM PUBLIC;

-- The own passwords of the logins allowed into a privileged role, one per role and login,
-- kept as salted hashes like the roles' passwords; no login reads them.
CREATE TABLE IF NOT EXISTS tsql.role_login_passwords (
    role_name text COLLATE tsql.ci NOT NULL,
    login text COLLATE tsql.ci NOT NULL,
    password_hash text NOT NULL,
    PRIMARY KEY (role_name, login)
);
REVOKE ALL ON tsql.role_login_passwords FROM PUBLIC;

-- Sets the login's password for the role (an empty one is a password too); a null one
-- takes the login's password away. For the schema's owner, who grants it to the administrators of the permissions.
CREATE OR REPLACE FUNCTION tsql.set_role_login_password(application_role text, login_name text,
                                                        login_password text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
BEGIN
    IF coalesce(application_role, '') = '' OR coalesce(login_name, '') = '' THEN
        RAISE EXCEPTION 'A login''s password for a role needs the role and the login.'
            USING ERRCODE = '22023';
    END IF;
    DELETE FROM tsql.role_login_passwords p
    WHERE p.role_name = application_role COLLATE tsql.ci
      AND p.login = login_name COLLATE tsql.ci;
    IF login_password IS NOT NULL THEN
        INSERT INTO tsql.role_login_passwords (role_name, login, password_hash)
        VALUES (application_role, login_name, tsql.application_role_hash(login_password));
    END IF;
END $$;
REVOKE ALL ON FUNCTION tsql.set_role_login_password(text, text, text) FROM PUBLIC;

-- Checks the session login's own password for the role: 0 the login has none for it (it
-- is not registered), 1 the password is wrong, 2 it is right.
CREATE OR REPLACE FUNCTION tsql.check_role_login_password(application_role text,
                                                          login_password text)
RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
DECLARE
    stored text;
BEGIN
    SELECT p.password_hash INTO stored FROM tsql.role_login_passwords p
    WHERE p.role_name = application_role COLLATE tsql.ci
      AND p.login = session_user::text COLLATE tsql.ci;
    IF stored IS NULL THEN
        RETURN 0;
    END IF;
    IF login_password IS NULL
       OR crypt(encode(digest(login_password, 'sha256'), 'hex'), stored) <> stored THEN
        RETURN 1;
    END IF;
    RETURN 2;
END $$;
REVOKE ALL ON FUNCTION tsql.check_role_login_password(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION tsql.check_role_login_password(text, text) TO PUBLIC;

-- Activation, step 1: the password is checked and the role granted to the session's login.
-- Returns the role's name as the server spells it, for SET ROLE.
CREATE OR REPLACE FUNCTION tsql.grant_application_role(application_role text,
                                                       role_password text)
RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
DECLARE
    found name;
    stored text;
BEGIN
    found := tsql.application_role_name(application_role);
    SELECT a.password_hash INTO stored FROM tsql.application_roles a WHERE a.role_name = found;
    IF found IS NULL OR stored IS NULL OR role_password IS NULL
       OR crypt(encode(digest(role_password, 'sha256'), 'hex'), stored) <> stored THEN
        RAISE EXCEPTION 'The application role "%" cannot be activated: the name or the '
                        'password is wrong.', application_role
            USING ERRCODE = '28P01';
    END IF;
    IF NOT tsql.application_role_login_allowed(found) THEN
        RAISE EXCEPTION 'The login "%" is not allowed into the privileged role "%".',
                        session_user, found
            USING ERRCODE = '42501';
    END IF;
    EXECUTE format('GRANT %I TO %I', found, session_user);
    INSERT INTO tsql.application_role_grants (role_name, member) VALUES (found, session_user);
    RETURN found;
END $$;

-- Activation, step 3: the grant of step 1 is taken back; the session keeps the role it set.
CREATE OR REPLACE FUNCTION tsql.revoke_application_role(application_role text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
DECLARE
    found name := tsql.application_role_name(application_role);
BEGIN
    IF found IS NOT NULL AND EXISTS (
            SELECT 1 FROM pg_auth_members m
            JOIN pg_roles r ON r.oid = m.roleid
            JOIN pg_roles u ON u.oid = m.member
            WHERE r.rolname = found AND u.rolname = session_user) THEN
        EXECUTE format('REVOKE %I FROM %I', found, session_user);
    END IF;
    DELETE FROM tsql.application_role_grants g
    WHERE g.role_name = found AND g.member = session_user;
END $$;

GRANT EXECUTE ON FUNCTION tsql.grant_application_role(text, text),
    tsql.revoke_application_role(text) TO PUBLIC;

-- Creating and dropping application roles and changing their passwords: for the schema's
-- owner, who may grant these functions to the administrators of the permissions.
CREATE OR REPLACE FUNCTION tsql.create_application_role(application_role text,
                                                        role_password text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
BEGIN
    IF coalesce(application_role, '') = '' THEN
        RAISE EXCEPTION 'An application role needs a name.' USING ERRCODE = '22023';
    END IF;
    IF coalesce(role_password, '') = '' THEN
        RAISE EXCEPTION 'The application role "%" needs a password.', application_role
            USING ERRCODE = '22023';
    END IF;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname::text = application_role COLLATE tsql.ci)
    THEN
        RAISE EXCEPTION 'A role named "%" exists already.', application_role
            USING ERRCODE = '42710';
    END IF;
    EXECUTE format('CREATE ROLE %I NOLOGIN', application_role);
    INSERT INTO tsql.application_roles (role_name, password_hash)
    VALUES (application_role, tsql.application_role_hash(role_password));
END $$;

CREATE OR REPLACE FUNCTION tsql.set_application_role_password(application_role text,
                                                              role_password text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
BEGIN
    IF coalesce(role_password, '') = '' THEN
        RAISE EXCEPTION 'The application role "%" needs a password.', application_role
            USING ERRCODE = '22023';
    END IF;
    UPDATE tsql.application_roles SET password_hash = tsql.application_role_hash(role_password)
    WHERE role_name = tsql.application_role_name(application_role);
    IF NOT FOUND THEN
        RAISE EXCEPTION 'There is no application role "%".', application_role
            USING ERRCODE = '42704';
    END IF;
END $$;

-- Its rights in this database go with it; a role that still owns objects is kept, as
-- SQL Server keeps an application role that owns securables.
CREATE OR REPLACE FUNCTION tsql.drop_application_role(application_role text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tsql, pg_temp
AS $$
DECLARE
    found name := tsql.application_role_name(application_role);
BEGIN
    IF found IS NULL THEN
        RAISE EXCEPTION 'There is no application role "%".', application_role
            USING ERRCODE = '42704';
    END IF;
    IF EXISTS (SELECT 1 FROM pg_shdepend d JOIN pg_database db ON db.oid = d.dbid
               JOIN pg_roles r ON r.oid = d.refobjid
               WHERE db.datname = current_database() AND r.rolname = found
                 AND d.deptype = 'o') THEN
        RAISE EXCEPTION 'The application role "%" owns objects of the database and cannot be '
                        'dropped.', found
            USING ERRCODE = '2BP01';
    END IF;
    -- Taking its rights away needs the role's privileges.
    EXECUTE format('GRANT %I TO %I', found, current_user);
    EXECUTE format('DROP OWNED BY %I', found);
    DELETE FROM tsql.application_roles WHERE role_name = found;
    DELETE FROM tsql.role_login_passwords p WHERE p.role_name = found::text COLLATE tsql.ci;
    EXECUTE format('DROP ROLE %I', found);
END $$;

REVOKE ALL ON FUNCTION tsql.create_application_role(text, text),
    tsql.set_application_role_password(text, text), tsql.drop_application_role(text)
    FROM PUBLIC;
